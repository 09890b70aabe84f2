// A strict reader of XML well-formedness for the SVG the simulator writes:
// elements nest and close, attributes are quoted and unique, text holds no
// bare '<' or '&' but the five entities and character references.
#pragma once

#include <cctype>
#include <set>
#include <string>
#include <vector>

namespace korvath::test {

// Empty when `xml` is one well-formed element; otherwise what is wrong and where.
inline std::string XmlProblem(const std::string& xml) {
    std::vector<std::string> open;
    size_t i = 0;
    bool rootSeen = false;
    auto at = [&](const std::string& what) { return what + " at byte " + std::to_string(i); };
    auto nameChar = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == ':' || c == '_' || c == '.'; };
    auto entity = [&]() -> bool {  // at '&'
        const size_t end = xml.find(';', i);
        if (end == std::string::npos) return false;
        const std::string e = xml.substr(i + 1, end - i - 1);
        static const std::set<std::string> named = {"amp", "lt", "gt", "quot", "apos"};
        bool ok = named.count(e) > 0;
        if (!ok && e.size() > 1 && e[0] == '#') {
            ok = true;
            for (size_t k = 1; k < e.size(); ++k) ok = ok && std::isdigit(static_cast<unsigned char>(e[k]));
        }
        i = end + 1;
        return ok;
    };
    while (i < xml.size()) {
        if (xml[i] == '<') {
            if (rootSeen && open.empty()) return at("a second root element");
            const bool closing = i + 1 < xml.size() && xml[i + 1] == '/';
            i += closing ? 2 : 1;
            const size_t nameStart = i;
            while (i < xml.size() && nameChar(xml[i])) ++i;
            const std::string name = xml.substr(nameStart, i - nameStart);
            if (name.empty()) return at("a tag without a name");
            if (closing) {
                while (i < xml.size() && std::isspace(static_cast<unsigned char>(xml[i]))) ++i;
                if (i >= xml.size() || xml[i] != '>') return at("an unfinished closing tag");
                if (open.empty() || open.back() != name) return at("</" + name + "> closes nothing open");
                open.pop_back();
                ++i;
                continue;
            }
            std::set<std::string> attributes;
            for (;;) {
                const size_t before = i;
                while (i < xml.size() && std::isspace(static_cast<unsigned char>(xml[i]))) ++i;
                if (i >= xml.size()) return at("an unfinished tag");
                if (xml[i] == '>' || (xml[i] == '/' && i + 1 < xml.size() && xml[i + 1] == '>')) break;
                if (i == before) return at("attributes not apart");
                const size_t a = i;
                while (i < xml.size() && nameChar(xml[i])) ++i;
                const std::string attr = xml.substr(a, i - a);
                if (attr.empty() || i >= xml.size() || xml[i] != '=') return at("an attribute without a value");
                if (!attributes.insert(attr).second) return at("attribute " + attr + " twice");
                ++i;
                if (i >= xml.size() || (xml[i] != '"' && xml[i] != '\'')) return at("an unquoted attribute");
                const char q = xml[i++];
                while (i < xml.size() && xml[i] != q) {
                    if (xml[i] == '<') return at("'<' in an attribute");
                    if (xml[i] == '&') {
                        if (!entity()) return at("a bad entity");
                    } else {
                        ++i;
                    }
                }
                if (i >= xml.size()) return at("an unfinished attribute");
                ++i;
            }
            rootSeen = true;
            if (xml[i] == '/') {
                i += 2;
            } else {
                open.push_back(name);
                ++i;
            }
        } else if (xml[i] == '&') {
            if (!entity()) return at("a bad entity");
        } else {
            if (!std::isspace(static_cast<unsigned char>(xml[i])) && open.empty()) return at("text outside the root");
            ++i;
        }
    }
    if (!open.empty()) return "<" + open.back() + "> is never closed";
    if (!rootSeen) return "no element";
    return "";
}

}  // namespace korvath::test
