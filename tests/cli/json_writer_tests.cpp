// SPDX-License-Identifier: MIT
// The JSON the command-line tool prints: the field layout scripts read, and strings that stay valid
// JSON whatever bytes a carrier's names hold.
#include "json_writer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

// Fields print in the order they were added, joined by ", " with ": " after each key. UINT64_MAX
// prints all 20 digits, Fixed with 3 places turns 1.5 into 1.500, an empty Objects list prints []
// and an empty object prints {}.
TEST(JsonWriterTest, FieldsKeepTheirOrderAndLayout) {
    std::vector<CJsonObject> files;
    files.push_back(CJsonObject().String("name", "a").Number("size", int64_t{-1}));
    files.push_back(CJsonObject().Null("name").Bool("skipped", true));
    CJsonObject json;
    json.Number("schema", 1).Number("big", UINT64_MAX).Fixed("seconds", 1.5, 3).Bool("ok", false);
    json.Objects("files", files).Objects("none", {});
    EXPECT_EQ(json.Text(), "{\"schema\": 1, \"big\": 18446744073709551615, \"seconds\": 1.500, \"ok\": false, "
                           "\"files\": [{\"name\": \"a\", \"size\": -1}, {\"name\": null, \"skipped\": true}], "
                           "\"none\": []}");
    EXPECT_EQ(CJsonObject().Text(), "{}");
}

TEST(JsonWriterTest, StringsAreEscapedAndBytesThatAreNoUtf8ShowAsReplacement) {
    const std::string strReplacement = "\xEF\xBF\xBD";
    const struct {
        std::string strIn;
        std::string strOut;
    } cases[] = {
        {"a\"b\\c", "\"a\\\"b\\\\c\""},
        {"\n\r\t\x01\x1f", "\"\\n\\r\\t\\u0001\\u001f\""},
        {"\x7f/", "\"\x7f/\""},
        {"r\xC3\xA9sum\xC3\xA9 \xF0\x9F\x98\x80", "\"r\xC3\xA9sum\xC3\xA9 \xF0\x9F\x98\x80\""},
        {"caf\xE9", "\"caf" + strReplacement + "\""},                                     // a Latin-1 byte
        {"\xC0\xAF", "\"" + strReplacement + strReplacement + "\""},                      // overlong
        {"\xED\xA0\x80", "\"" + strReplacement + strReplacement + strReplacement + "\""}, // a surrogate
        {"\xE2\x82", "\"" + strReplacement + strReplacement + "\""},                      // cut short
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.strIn);
        EXPECT_EQ(JsonString(c.strIn), c.strOut);
        // CJsonObject::String must escape exactly as JsonString does.
        EXPECT_EQ(CJsonObject().String("k", c.strIn).Text(), "{\"k\": " + c.strOut + "}");
    }
    EXPECT_FALSE(IsValidUtf8("caf\xE9"));
    EXPECT_TRUE(IsValidUtf8("r\xC3\xA9sum\xC3\xA9"));
    // The explicit length 3 keeps the leading zero byte. HexBytes prints two lowercase digits per
    // byte.
    EXPECT_EQ(HexBytes(std::string("\x00\xff"
                                   "a",
                                   3)),
              "00ff61");
}

} // namespace
