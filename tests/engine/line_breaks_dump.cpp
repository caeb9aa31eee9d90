// Prints where the desktop may break each line of every string of the string tables, one JSON
// object a line ({"t": paragraph, "b": [positions]}, positions in code points), for the browser
// tests to hold the browser build's line breaking to the same answers.
#include "engine/platform/PlistParser.h"
#include "engine/render/LineBreaker.h"
#include "engine/render/Utf8.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

int main(int argc, char** argv) {
    const std::string raw = argc > 1 ? argv[1] : std::string(VELUMI_ASSET_DIR) + "/raw";
    for (const auto& entry : std::filesystem::directory_iterator(raw)) {
        if (entry.path().filename().string().rfind("string_", 0) != 0) continue;
        std::ifstream in(entry.path());
        std::stringstream buf;
        buf << in.rdbuf();
        for (const auto& [key, value] : engine::PlistParser::parseMap(buf.str())) {
            std::string text = value.asString();
            std::size_t start = 0;
            while (start <= text.size()) {
                std::size_t end = text.find_first_of("|\n", start);
                if (end == std::string::npos) end = text.size();
                const std::string para = text.substr(start, end - start);
                const std::u32string points = engine::utf8::decode(para);
                const std::vector<bool> soft = engine::LineBreaker::breakOpportunities(points);
                std::string json = "{\"t\":\"";
                for (unsigned char c : para) {
                    if (c == '"' || c == '\\') json += '\\';
                    json += c < 0x20 ? ' ' : static_cast<char>(c);
                }
                json += "\",\"b\":[";
                bool first = true;
                for (std::size_t i = 1; i < points.size(); ++i)
                    if (soft[i]) {
                        json += (first ? "" : ",") + std::to_string(i);
                        first = false;
                    }
                std::printf("%s]}\n", json.c_str());
                start = end + 1;
            }
        }
    }
    return 0;
}
