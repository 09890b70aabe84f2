// docs/audit.md tells the operator every event code and every meter: its
// tables must name each one the program has, so that a code added to the
// program cannot be left out of them.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "audit/Audit.h"

namespace korvath {
namespace {

// The rows of the markdown tables of docs/audit.md, one string.
std::string TableRows() {
    std::ifstream in(std::string(KORVATH_SOURCE_DIR) + "/docs/audit.md");
    std::string rows;
    for (std::string line; std::getline(in, line);)
        if (line.rfind("| `", 0) == 0) rows += line + "\n";
    return rows;
}

TEST(AuditDocs, TheTablesNameEveryEventCodeAndEveryMeter) {
    const std::string rows = TableRows();
    ASSERT_FALSE(rows.empty()) << "docs/audit.md has no table rows";
    int codes = 0;
    for (int code = 0; code < 1000; ++code) {
        if (!IsEventCode(static_cast<uint16_t>(code))) continue;
        ++codes;
        const std::string name = EventName(static_cast<EventCode>(code));
        EXPECT_NE(rows.find("`" + name + "`"), std::string::npos) << "event " << name;
    }
    EXPECT_GE(codes, 20);
    for (int i = 0; i < kMeterCount; ++i) {
        const std::string name = MeterName(static_cast<Meter>(i));
        EXPECT_NE(rows.find("`" + name + "`"), std::string::npos) << "meter " << name;
    }
}

}  // namespace
}  // namespace korvath
