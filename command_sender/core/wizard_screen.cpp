/*
 * Reads one wizard screen, its default position and item sequence, and the wizard's picture and
 * title from the settings sections named "Screen NNN Information" and WizardInfoSection, and turns
 * any failure into a WizardError. Each reader builds a SectionReader, reads keys in a fixed order
 * and stops at the first key that fails, so the error held is always that key's. reportWizardError
 * later shows the error with the section and key.
 */
#include "command_sender/core/wizard_screen.h"

#include "command_sender/core/message_numbers.h"
#include "command_sender/core/numbers.h"
#include "command_sender/core/settings.h"
#include "command_sender/core/show_message.h"

namespace command_sender {
namespace {

// A value quoted in a message: long ones cut, so that the box stays
// narrower than the screen.
std::string shortened(std::string_view value)
{
    // Example: a 50-character value becomes its first 40 characters plus "...", 43 in all.
    constexpr std::size_t Longest = 40;
    return value.size() <= Longest ? std::string(value) : std::string(value.substr(0, Longest)) + "...";
}

WizardError missingKey(std::string_view section, std::string_view key)
{
    // No description: reportWizardError then shows only the key-missing message, with the place.
    return WizardError{msg::KeyMissing, std::string(section), std::string(key), "", false};
}

WizardError failure(std::string_view section, std::string_view key, std::string description)
{
    return WizardError{msg::RuntimeError, std::string(section), std::string(key), std::move(description), false};
}

// Reads one key of a screen by the wizard's rule: no default, so an empty
// value is as missing as an absent key.
class SectionReader {
public:
    // The error field holds the latest failure; callers read it only after a call returned
    // nothing.
    SectionReader(const SysSub& sys, std::string section) : m_sys(sys), m_section(std::move(section)) {}

    std::optional<std::string> text(std::string_view key, std::size_t buffer = MediumBuffer)
    {
        auto value = readSetting(m_sys, m_section, key, "", buffer);
        if (!value)
            error = missingKey(m_section, key);
        return value;
    }

    std::optional<std::int16_t> number(std::string_view key)
    {
        auto value = text(key);
        if (!value)
            return std::nullopt;
        // A value that reads but is not a 16-bit integer is a run-time error carrying the
        // conversion's reason, not a missing key.
        auto converted = toInteger16(*value);
        if (!converted) {
            error = failure(m_section, key, converted.error().message);
            return std::nullopt;
        }
        return *converted;
    }

    const std::string& section() const { return m_section; }
    WizardError error;

private:
    const SysSub& m_sys;
    std::string m_section;
};

bool readButtonsAndLines(SectionReader& reader, WizardScreen& screen, std::int16_t lineCount)
{
    auto cancel = reader.text("CancelButton");
    // Chained so that reading stops at the first missing caption, leaving its key in reader.error.
    auto back = cancel ? reader.text("BackButton") : std::nullopt;
    auto next = back ? reader.text("NextButton") : std::nullopt;
    if (!next)
        return false;
    screen.cancelCaption = *cancel;
    screen.backCaption = *back;
    screen.nextCaption = *next;
    if (lineCount > MessageLineCount)
        return true; // more lines than the page has: none shown, no error
    // A zero or negative count reads no lines and succeeds.
    for (int n = 1; n <= lineCount; ++n) {
        auto line = reader.text(numberedKey("MsgLine", n));
        if (!line)
            return false;
        screen.messageLines.push_back(*line);
    }
    return true;
}

bool readItem(SectionReader& reader, const WizardScreen& screen, int n, WizardItem& item)
{
    const std::string key = numberedKey("Item", n);
    auto spec = reader.text(key);
    if (!spec)
        return false;
    // A failed spec is reported as its key missing; when the parse gave a reason, that reason is
    // shown first as a run-time error.
    auto parsed = parseItemSpec(*spec);
    if (!parsed.spec) {
        reader.error = missingKey(reader.section(), key);
        reader.error.itemSpecFailed = !parsed.failure.empty();
        reader.error.description = parsed.failure;
        return false;
    }
    item.caption = parsed.spec->caption;
    item.next = parsed.spec->next;
    item.code = parsed.spec->code;
    // Length and input limit exist only for text boxes that are shown; other pages skip them.
    if (screen.page != WizardPage::Text || !screen.itemsShown)
        return true;
    auto length = reader.number(numberedKey("ItemLen", n));
    if (!length)
        return false;
    auto limit = reader.text(numberedKey("ItemInpLimit", n));
    if (!limit)
        return false;
    item.maxLength = *length;
    item.inputLimit = *limit;
    return true;
}

bool itemsFit(WizardPage page, std::int16_t count)
{
    switch (page) {
    case WizardPage::Text: return count <= TextBoxCount;
    case WizardPage::Option: return count <= OptionCount;
    default: return true;
    }
}

} // namespace

std::string boxTextPadded(const WizardItem& item, std::string_view text)
{
    // With maxLength 0 or less, the text is returned as given.
    return item.maxLength > 0 ? padWithZeros(text, item.maxLength) : std::string(text);
}

std::string screenSection(int number)
{
    // Example: 7 gives "Screen 007 Information", if withLeadingZeros pads to three digits.
    return "Screen " + withLeadingZeros(number, 3) + " Information";
}

ItemSpecResult parseItemSpec(std::string_view spec)
{
    const std::string_view text = trimTrailingBlanks(spec);
    // A trailing comma gives no spec and an empty failure, which is reported as the key missing
    // only.
    if (!text.empty() && text.back() == ',')
        return {};
    const auto first = text.find(',');
    const auto last = text.rfind(',');
    // The caption runs to the first comma, the code follows the last, and the next screen is
    // everything between. Example: "Start,2,15" gives caption "Start", next 2, code 15; "Start,2"
    // has one comma and fails.
    if (first == std::string_view::npos || first == last)
        return {std::nullopt, "The item \"" + shortened(spec) + "\" lacks a field of caption,next,code"};
    auto next = toInteger16(text.substr(first + 1, last - first - 1));
    auto code = toInteger16(text.substr(last + 1));
    // When both fields fail, the next field's reason is the one returned.
    if (!next || !code)
        return {std::nullopt, (!next ? next.error() : code.error()).message};
    return {ItemSpec{std::string(text.substr(0, first)), *next, *code}, ""};
}

InputLimit parseInputLimit(std::string_view tag)
{
    const std::string_view text = trimBlanks(tag);
    InputLimit limit;
    const auto first = text.find(',');
    // No comma or an empty kind leaves every field at InputLimit's defaults.
    if (first == std::string_view::npos || first == 0)
        return limit;
    auto kind = toInteger16(text.substr(0, first));
    // A kind that is not a number gives {1, 0, 0}, as does a bad min or max below.
    if (!kind)
        return InputLimit{1, 0, 0};
    limit.kind = *kind;
    // Only kind 0 carries a range, and it needs at least two characters after the first comma.
    // Example: "0,5" stops here with kind 0 alone; "0,1,99" goes on to min 1, max 99.
    if (limit.kind != 0 || text.size() - first - 1 < 2)
        return limit;
    const auto second = text.find(',', first + 1);
    if (second == std::string_view::npos)
        return limit;
    auto min = toInteger32(text.substr(first + 1, second - first - 1));
    if (!min)
        return InputLimit{1, 0, 0};
    limit.min = *min;
    const std::string_view rest = text.substr(second + 1);
    // A max longer than 10 characters is ignored, leaving the min already set.
    if (rest.size() > 10)
        return limit;
    auto max = toInteger32(rest);
    if (!max)
        return InputLimit{1, 0, 0};
    limit.max = *max;
    return limit;
}

ScreenResult readWizardScreen(const SysSub& sys, std::int16_t number)
{
    SectionReader reader(sys, screenSection(number));
    WizardScreen screen;
    screen.number = number;
    auto kind = reader.number("ItemKind");
    // ItemKind, MsgLineCnt and ItemCnt are read in this order; the first one missing or not a
    // number ends the read with its error.
    auto lineCount = kind ? reader.number("MsgLineCnt") : std::nullopt;
    auto itemCount = lineCount ? reader.number("ItemCnt") : std::nullopt;
    if (!itemCount)
        return {std::nullopt, reader.error};
    if (*kind < 1 || *kind > 3) // no such page: as if the kind were not given
        return {std::nullopt, missingKey(reader.section(), "ItemKind")};
    screen.page = static_cast<WizardPage>(*kind);
    if (!readButtonsAndLines(reader, screen, *lineCount))
        return {std::nullopt, reader.error};
    if (*itemCount > ListItemLimit)
        return {std::nullopt, failure(reader.section(), "ItemCnt",
                                      "More than " + std::to_string(ListItemLimit) + " items.")};
    // Options past the tenth could never be chosen, and Next would follow
    // whatever an earlier page left set: such a page is refused.
    if (screen.page == WizardPage::Option && *itemCount > OptionCount)
        return {std::nullopt, failure(reader.section(), "ItemCnt",
                                      "An option page holds at most " + std::to_string(OptionCount) + " items")};
    // A text page with more items than text boxes is still read, but its items are marked as not
    // shown.
    screen.itemsShown = itemsFit(screen.page, *itemCount);
    for (int n = 1; n <= *itemCount; ++n) {
        WizardItem item;
        if (!readItem(reader, screen, n, item))
            return {std::nullopt, reader.error};
        screen.items.push_back(std::move(item));
    }
    return {std::move(screen), {}};
}

PositionResult readDefaultPosition(const SysSub& sys, std::int16_t number)
{
    SectionReader reader(sys, screenSection(number));
    auto position = reader.number("DefaultPos");
    // On success the returned error is the reader's default WizardError.
    return {position, reader.error};
}

PositionResult readItemSequence(const SysSub& sys, std::int16_t number, int position)
{
    SectionReader reader(sys, screenSection(number));
    // The key is "ItemSeqNo" followed by position.
    auto code = reader.number(numberedKey("ItemSeqNo", position));
    return {code, reader.error};
}

void reportWizardError(const SysSub& sys, const WizardError& error, std::string_view title)
{
    // The person who mends the settings file needs to know where to look.
    const std::string place = settingPlace(error.section, error.key);
    // An item-spec failure shows two messages: this run-time one, then the key-missing one below,
    // since its message is KeyMissing.
    if (error.itemSpecFailed || error.message == msg::RuntimeError)
        showPlainMessage(sys, msg::RuntimeError, title, error.description + " at " + place);
    if (error.message != msg::RuntimeError)
        showPlainMessage(sys, msg::KeyMissing, title, " " + place);
}

WizardInfoResult readWizardInfo(const SysSub& sys)
{
    SectionReader reader(sys, std::string(WizardInfoSection));
    auto image = reader.text("ImageFileName");
    if (!image)
        return {std::nullopt, reader.error};
    // Title falls back to DefaultWizardTitle, unlike ImageFileName, which has no default.
    auto title = readSetting(sys, WizardInfoSection, "Title", DefaultWizardTitle, MediumBuffer);
    if (!title)
        return {std::nullopt, missingKey(WizardInfoSection, "Title")};
    return {WizardInfo{*image, *title}, {}};
}

} // namespace command_sender
