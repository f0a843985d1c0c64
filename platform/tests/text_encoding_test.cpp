// Data files as text and back: a file that is not UTF-8 is text of the PC's
// ANSI code page, and every byte of it writes back as it was read.
#include <gtest/gtest.h>

#include <QString>
#include <string>

#include "platform/qt/qt_platform.h"

namespace {

using platform::TextEncoding;

QString fromBytes(const std::string& bytes, TextEncoding& used)
{
    return platform::textFromBytes(bytes.data(), static_cast<long long>(bytes.size()), &used);
}

TEST(TextEncoding, EveryByteOfASingleByteFileReadsAsItsCodePageCharacterAndWritesBack)
{
    std::string bytes;
    for (int c = 0; c < 256; ++c)
        bytes += static_cast<char>(c);
    TextEncoding used = TextEncoding::Utf8;
    const QString text = fromBytes(bytes, used);
    ASSERT_EQ(used, TextEncoding::AnsiCodePage);
    ASSERT_EQ(text.size(), 256);
    struct Case {
        int byte;
        char16_t character;
    };
    // The row 80 to 9F holds letters and signs; its five undefined codes
    // stand for themselves so that they survive a save.
    for (auto [byte, character] : {Case{0x41, u'A'}, Case{0x80, 0x20AC}, Case{0x81, 0x0081}, Case{0x8A, 0x0160},
                                   Case{0x8D, 0x008D}, Case{0x8F, 0x008F}, Case{0x90, 0x0090}, Case{0x96, 0x2013},
                                   Case{0x9D, 0x009D}, Case{0x9F, 0x0178}, Case{0xA0, 0x00A0}, Case{0xC9, 0x00C9}})
        EXPECT_EQ(text[byte].unicode(), character) << std::hex << byte;
    auto written = platform::bytesFromText(text, used);
    ASSERT_TRUE(written) << written.error().message;
    EXPECT_EQ(*written, bytes);
}

TEST(TextEncoding, AUtf8FileStaysUtf8WhateverIsTypedIntoIt)
{
    TextEncoding used = TextEncoding::AnsiCodePage;
    const QString text = fromBytes("R\xC3\x89SUM\xC3\x89", used);
    ASSERT_EQ(used, TextEncoding::Utf8);
    EXPECT_EQ(text, QStringLiteral("R\u00C9SUM\u00C9"));
    auto written = platform::bytesFromText(text + QStringLiteral("\u20AC\u03A9"), used);
    ASSERT_TRUE(written);
    EXPECT_EQ(*written, "R\xC3\x89SUM\xC3\x89\xE2\x82\xAC\xCE\xA9");
}

TEST(TextEncoding, AFileThatEndsInsideACharacterOrOpensWithAByteOrderMarkWritesBackUnchanged)
{
    struct Case {
        std::string bytes;
        TextEncoding read;
    };
    // A last byte that starts a UTF-8 sequence is no UTF-8: the file is the
    // code page's, and that byte a letter of it. A byte order mark is part
    // of the file and is written back with it.
    const Case cases[] = {
        {"000123,1,1,0,x\r\n/20-00/;PR\xC9", TextEncoding::AnsiCodePage},
        {"LOG\xE9", TextEncoding::AnsiCodePage},
        {"LOG\xF0\x9F\x98", TextEncoding::AnsiCodePage},
        {"\xEF\xBB\xBF" "000123,1,1,0,R\xC3\x89SUM\xC3\x89", TextEncoding::Utf8},
        {"\xEF\xBB\xBF", TextEncoding::Utf8},
    };
    for (const Case& test : cases) {
        TextEncoding used = TextEncoding::Utf8;
        const QString text = fromBytes(test.bytes, used);
        EXPECT_EQ(used, test.read) << test.bytes;
        auto written = platform::bytesFromText(text, used);
        ASSERT_TRUE(written) << written.error().message;
        EXPECT_EQ(*written, test.bytes);
    }
}

TEST(TextEncoding, ACharacterTheCodePageLacksIsNamedWithItsLineAndNothingIsWritten)
{
    struct Case {
        QString text;
        std::string named;
    };
    const Case cases[] = {
        {QStringLiteral("LOG\u00C9\nPR\u00C9IS\u03A9"), "Line 2 holds the character \"\u03A9\" (U+03A9)"},
        // One character of two UTF-16 units is named whole.
        {QStringLiteral("A\n\nB") + QString::fromUcs4(U"\U0001F600", 1), "Line 3 holds the character \"\U0001F600\" (U+1F600)"},
        // The control character 80 is no byte of the code page: 80 is the euro sign.
        {QStringLiteral("\u0080\n\u20AC"), "Line 1 holds the character \"\u0080\" (U+0080)"},
    };
    for (const Case& test : cases) {
        auto written = platform::bytesFromText(test.text, TextEncoding::AnsiCodePage);
        ASSERT_FALSE(written) << test.named;
        EXPECT_EQ(written.error().message.rfind(test.named, 0), 0u) << written.error().message;
    }
}

} // namespace
