#pragma once
// The vector emoji set the card faces are drawn from (an icon-set JSON file from the npm package
// listed in package.json): pictures looked up by name and rendered sharp at any size.
#include "Registry.h"

#include <cairo.h>
#include <map>
#include <string>

namespace assetgen {

class EmojiSet {
public:
    // Reads node_modules/<package>/icons.json; throws GenError naming the file when absent or bad.
    static const EmojiSet& get(const Context& ctx);
    // Renders the named picture into the square (x, y, size); throws GenError for an unknown name.
    void render(cairo_t* cr, const std::string& name, double x, double y, double size) const;
    static constexpr const char* kPackage = "@iconify-json/fluent-emoji-flat";

private:
    struct Icon {
        std::string body;
        int width = 32, height = 32;
    };
    std::map<std::string, Icon> m_icons;
    std::map<std::string, std::string> m_aliases;
};

} // namespace assetgen
