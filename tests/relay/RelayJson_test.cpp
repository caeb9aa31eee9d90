// Strings quoted by hand for the relay's hot path read back exactly, and as write() puts them.
#include "relay/RelayJson.h"

#include <gtest/gtest.h>

namespace {

TEST(RelayJson, QuotedTextReadsBackExactlyAndMatchesTheWriter) {
    const std::string cases[] = {
        "",
        R"({"cmd":"mg_trnd","ki":0})",
        "back\\slash and \"quotes\"",
        "tab\tnew\nline\rfeed\fbell\b",
        std::string("nul\0byte\x01\x1f", 10),
        "\x7f del, caf\xc3\xa9, \xe6\x97\xa5\xe6\x9c\xac, \xf0\x9f\x83\x8f",
        "</script>",
    };
    for (const std::string& text : cases) {
        SCOPED_TRACE(text);
        const std::string quoted = RelayJson::quote(text);
        const auto back = RelayJson::parseObject(R"({"v":)" + quoted + "}");
        ASSERT_TRUE(back);
        EXPECT_EQ((*back)["v"].asString(), text);
        Json::Value v;
        v["v"] = text;
        EXPECT_EQ(R"({"v":)" + quoted + "}", RelayJson::write(v));
        EXPECT_EQ(quoted.find('\n'), std::string::npos);
    }
}

} // namespace
