// korvath-audit: prints the meters, the event log and the identity kept in
// the game's state file. It only reads the file and never locks it, so it
// works while the game runs.
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "core/Output.h"
#include "tools/audit/AuditReport.h"

using namespace korvath::audit_tool;

namespace {

const char kUsage[] =
    "usage: korvath-audit [--json] [STATEFILE]\n"
    "\n"
    "Prints the audit the game keeps in its state file: the meters (lifetime\n"
    "and period), the event log and the machine's identity. The file is only\n"
    "read, never written or locked: the tool may run while the game plays.\n"
    "\n"
    "  STATEFILE   the state file (default: the one the game would use when\n"
    "              started from the current folder: \"statefile\" of its\n"
    "              game.ini, korvath.state when unset; installed, in the\n"
    "              game's state folder, ~/.local/state/korvath by default)\n"
    "  --json      one JSON object instead of the readable pages (docs/audit.md)\n"
    "  --help      this text\n"
    "\n"
    "Exit status: 0 printed, 1 the file is absent, unreadable, damaged or not a\n"
    "state file, or the report could not be written, 2 bad arguments.\n";

int Usage(const std::string& problem) {
    std::cerr << "korvath-audit: " << problem << "\n\n" << kUsage;
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    bool json = false;
    std::string path;
    bool havePath = false, options = true;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (options && a == "--") {
            options = false;
        } else if (options && (a == "--help" || a == "-h")) {
            std::cout << kUsage;
            return 0;
        } else if (options && a == "--json") {
            json = true;
        } else if (options && a.size() > 1 && a[0] == '-') {
            return Usage("unknown option \"" + a + "\"");
        } else if (havePath) {
            return Usage("one state file only (\"" + path + "\" and \"" + a + "\")");
        } else if (a.empty()) {
            return Usage("the state file's name is empty");
        } else {
            path = a;
            havePath = true;
        }
    }
    if (!havePath) {
        std::string iniPath;
        path = DefaultStatePath(iniPath);
        if (path.empty()) {
            std::cerr << "korvath-audit: " << iniPath
                      << " says statefile=none: the game keeps no state and so no audit; give the state file to "
                         "read as STATEFILE\n";
            return 1;
        }
    }
    AuditReport report;
    std::string error;
    if (!ReadAuditReport(path, report, error)) {
        std::cerr << "korvath-audit: " << error << "\n";
        return 1;
    }
    const std::string text = json ? FormatJson(report) : FormatText(report);
    if (!korvath::WriteAll(stdout, text, error) || !korvath::CloseOutput(stdout, error)) {
        std::cerr << "korvath-audit: the report could not be written to the standard output: " << error
                  << "; make room on the disk, or send the report where it can be written\n";
        return 1;
    }
    return 0;
}
