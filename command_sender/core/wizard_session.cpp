/*
 * Runs the command wizard's walk through its screens as plain state. start and showScreen read a
 * screen and check its DefaultPos against the page. They push a step into m_history and copy the
 * screen into the input fields that applyScreen resets. next dispatches by page kind to
 * nextOnText, nextOnChoice or nextOnOptions; these check the input the window handed in, record
 * the step's item position, sequence code and trail line, then advance to the target screen. back
 * pops a step and shows the previous one again. A file chosen for an item is tied to its step and
 * dropped when that step is redone or left by Return.
 */
#include "command_sender/core/wizard_session.h"

#include <algorithm>
#include <vector>

#include "command_sender/core/command_files.h"
#include "command_sender/core/message_numbers.h"
#include "command_sender/core/numbers.h"
#include "command_sender/core/settings.h"
#include "command_sender/core/show_message.h"
#include "platform/dos_path.h"

namespace command_sender {
namespace {

// The filter of the first item dialog; once chooseSaveFile stores another, later item dialogs
// reuse that one instead.
constexpr std::string_view FirstFilter = "All|*.*";

// The number a text starts with, 0 when it starts with none. However many
// digits a box holds (leading zeros of a long box included), all of them
// count; a value past any 32-bit bound stays past it.
long long leadingNumber(std::string_view text)
{
    // Digits stop adding once the value reaches 2^40, far past any 32-bit bound, so a long run of
    // digits cannot overflow: twenty nines give 2^40, which still fails any range test.
    constexpr long long Beyond32Bits = 1LL << 40;
    std::size_t at = 0;
    bool negative = false;
    // At most one sign is taken; "-0042x" gives -42, while "abc" or a sign with no digits after it
    // gives 0.
    if (at < text.size() && (text[at] == '-' || text[at] == '+'))
        negative = text[at++] == '-';
    long long value = 0;
    for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at)
        value = std::min(value * 10 + (text[at] - '0'), Beyond32Bits);
    return negative ? -value : value;
}

// Positions are 0-based and item keys 1-based: position 0 names the FileName key of item 1.
std::string fileNameKey(int position) { return numberedKey("Item", position + 1) + "FileName"; }

} // namespace

WizardSession::WizardSession(SysSub& sys, std::string title, WizardFileChooser chooser)
    : m_sys(sys), m_title(std::move(title)), m_chooser(std::move(chooser))
{
}

bool WizardSession::start()
{
    // Every step-bound value goes back to its initial state, so a restart keeps nothing of an
    // earlier walk; step -1 makes the forward show below land on step 0.
    m_itemFilePath.clear();
    m_itemFileStep = -1;
    m_headerNumber = 1;
    m_stepIndex = -1;
    for (auto& entry : m_history)
        entry.ScreenNo = entry.ItemPos = -1;
    m_trail = {};
    return showScreen(0, true);
}

bool WizardSession::showScreen(std::int16_t number, bool forward)
{
    // The whole section is read first, and nothing of the session changes until every check below
    // has passed, so a failed show leaves the current screen and step as they were.
    auto read = readWizardScreen(m_sys, number);
    if (!read.screen) {
        reportWizardError(m_sys, read.error, m_title);
        return false;
    }
    const WizardScreen& screen = *read.screen;
    // Going back, the step keeps its own position; going forward, it is replaced by the screen's
    // DefaultPos.
    int position = m_stepIndex >= 0 ? current().ItemPos : -1;
    if (forward) {
        // m_history has StepCount entries, so a forward move is refused once the last entry is in
        // use.
        if (m_stepIndex + 1 >= StepCount) {
            showPlainMessage(m_sys, msg::RuntimeError, m_title,
                        "The screens lead past " + std::to_string(StepCount) + " steps.");
            return false;
        }
        auto defaultPosition = readDefaultPosition(m_sys, number);
        if (!defaultPosition.position) {
            reportWizardError(m_sys, defaultPosition.error, m_title);
            return false;
        }
        position = *defaultPosition.position;
    }
    const int count = static_cast<int>(screen.items.size());
    // A position past the last item is reported as a missing DefaultPos. -1 fails this test only
    // when the screen has no items, and then passes on an option page: with three items, 3 fails
    // here and 2 goes on.
    if (position > count - 1 && !(screen.page == WizardPage::Option && position == -1)) {
        showPlainMessage(m_sys, msg::KeyMissing, m_title, " " + settingPlace(screenSection(number), "DefaultPos"));
        return false;
    }
    // The position needs a control to take it: on a text page one of its shown boxes, on a list
    // page -1 (no row) or a row, on any other page -1 or one of the OptionCount options.
    const bool focusable = screen.page == WizardPage::Text ? position >= 0 && position < screen.visibleCount()
                         : screen.page == WizardPage::List ? position >= -1
                                                           : position >= -1 && position < OptionCount;
    if (!focusable) {
        showPlainMessage(m_sys, msg::RuntimeError, m_title,
                    screenSection(number) + ": no control for the position " + std::to_string(position) + ".");
        return false;
    }
    // The step is pushed only now, once every check has passed.
    if (forward) {
        ++m_stepIndex;
        current().ScreenNo = number;
        current().ItemPos = static_cast<std::int16_t>(position);
    }
    applyScreen(std::move(*read.screen), position);
    return true;
}

void WizardSession::applyScreen(WizardScreen screen, int position)
{
    // Box texts and focus are reset for every screen, so text typed on one text page never carries
    // over to another.
    m_boxes = {};
    m_focusBox = -1;
    switch (screen.page) {
    case WizardPage::Text:
        // Only the header screen's first box is prefilled, with the last header number padded to
        // that box's length: number 7 in a box of length 3 shows 007.
        if (screen.number == HeaderScreen && screen.visibleCount() > 0)
            m_boxes[0] = withLeadingZeros(m_headerNumber, screen.items[0].maxLength);
        m_focusBox = position;
        break;
    case WizardPage::List:
        m_listIndex = position;
        break;
    case WizardPage::Option:
        // Only the shown options get new tags; higher tags keep the values of an earlier option
        // page, which nextOnOptions uses for a hidden option.
        for (int i = 0; i < screen.visibleCount(); ++i)
            m_optionTags[static_cast<std::size_t>(i)] = screen.items[static_cast<std::size_t>(i)].next;
        // Without a preset position, Return is disabled and m_option keeps its earlier value, so
        // an option set on a previous option page stays set.
        m_optionBackEnabled = position != -1;
        if (position != -1)
            m_option = position;
        break;
    case WizardPage::None:
        break;
    }
    m_screen = std::move(screen);
}

void WizardSession::setBoxText(int box, std::string text)
{
    if (box >= 0 && box < TextBoxCount)
        m_boxes[static_cast<std::size_t>(box)] = std::move(text);
}

bool WizardSession::backEnabled() const
{
    // Only an option page can disable Return; with no screen at all it stays enabled.
    return !m_screen || m_screen->page != WizardPage::Option || m_optionBackEnabled;
}

NextOutcome WizardSession::next()
{
    // Before start succeeds there is no step to leave, so Next does nothing.
    if (!m_screen || m_stepIndex < 0)
        return NextOutcome::Stayed;
    const int c = m_stepIndex;
    // A file chosen on this step before, or on a later one the user came
    // back from, belongs to a choice that is being made anew.
    forgetFileChosenFrom(c);
    switch (m_screen->page) {
    case WizardPage::Text:
        return nextOnText(c);
    case WizardPage::List: {
        // Any index outside the items, -1 included, counts as no choice.
        if (m_listIndex < 0 || m_listIndex >= static_cast<int>(m_screen->items.size())) {
            showPlainMessage(m_sys, msg::EntryBlank, m_title); // nothing chosen yet
            return NextOutcome::Stayed;
        }
        const auto& item = m_screen->items[static_cast<std::size_t>(m_listIndex)];
        return nextOnChoice(c, m_listIndex, item.caption, item.next, item.code);
    }
    case WizardPage::Option:
        return nextOnOptions(c);
    case WizardPage::None:
        break;
    }
    return NextOutcome::Stayed;
}

NextOutcome WizardSession::nextOnOptions(int c)
{
    // From screen 000 the option set does not matter: Next always goes forward to screen 1.
    if (m_history[static_cast<std::size_t>(c)].ScreenNo == 0)
        return showScreen(1, true) ? NextOutcome::Moved : NextOutcome::Stayed;
    // Next on the final page reads no sequence code and moves nowhere; the caller finishes the
    // wizard.
    if (m_screen->isFinal())
        return NextOutcome::Final;
    // With no option set, Next stays without a message.
    if (m_option < 0)
        return NextOutcome::Stayed;
    // An option hidden on this page may still be set from an earlier one:
    // it goes where its last tag points, with no caption and no code.
    const bool shown = m_option < m_screen->visibleCount();
    const auto* item = shown ? &m_screen->items[static_cast<std::size_t>(m_option)] : nullptr;
    // The code comes from the item even when the page hides its items, so a hidden option that
    // asks for a file still opens the dialog.
    const auto code = m_option < static_cast<int>(m_screen->items.size())
                          ? m_screen->items[static_cast<std::size_t>(m_option)].code
                          : std::int16_t{0};
    return nextOnChoice(c, m_option, item ? item->caption : std::string(),
                        m_optionTags[static_cast<std::size_t>(m_option)], code);
}

NextOutcome WizardSession::nextOnText(int c)
{
    auto& entry = m_history[static_cast<std::size_t>(c)];
    // The step's trail line is cleared first; checkBoxes rebuilds it box by box and clears it
    // again on a failed check.
    setTrail(c, "");
    entry.ItemPos = 0;
    const std::int16_t code = m_screen->items.empty() ? std::int16_t{0} : m_screen->items.front().code;
    // The file is asked for before any box is checked, so a cancelled dialog stays on the page
    // with no box message.
    if (code == 1 && !chooseItemFile(c, 0))
        return NextOutcome::Stayed;
    if (!checkBoxes(c))
        return NextOutcome::Stayed;
    entry.ItemPos = 0;
    // A text page always reads the sequence code of item 1, whichever box had the focus.
    auto sequence = readItemSequence(m_sys, entry.ScreenNo, 1);
    if (!sequence.position) {
        reportWizardError(m_sys, sequence.error, m_title);
        return NextOutcome::Stayed;
    }
    entry.SeqCode = *sequence.position;
    const int shown = m_screen->visibleCount();
    // The next screen is given by the last shown box; with no box shown, it is screen 0.
    const std::int16_t target = shown > 0 ? m_screen->items[static_cast<std::size_t>(shown - 1)].next
                                          : std::int16_t{0};
    return advance(c, target, code);
}

bool WizardSession::checkBoxes(int c)
{
    const auto screenNo = m_history[static_cast<std::size_t>(c)].ScreenNo;
    std::string label;
    // Boxes are checked in order; the first failure ends the check with the focus on that box.
    for (int i = 0; i < m_screen->visibleCount(); ++i) {
        const auto& item = m_screen->items[static_cast<std::size_t>(i)];
        const std::string& text = m_boxes[static_cast<std::size_t>(i)];
        const InputLimit limit = parseInputLimit(item.inputLimit);
        const std::string_view trimmed = trimBlanks(text);
        int failed = 0;
        if (trimmed.empty())
            failed = msg::EntryBlank;
        else if (limit.hasRange() && (leadingNumber(trimmed) < limit.min || leadingNumber(trimmed) > limit.max))
            failed = msg::OutOfRange;
        if (failed != 0) {
            setTrail(c, "");
            showPlainMessage(m_sys, failed, m_title);
            m_focusBox = i;
            return false;
        }
        // On the header screen each shown box's untrimmed text must convert to a 32-bit integer.
        // The last one becomes the header number that applyScreen puts in the first box whenever
        // this screen is shown again.
        if (screenNo == HeaderScreen) {
            auto number = toInteger32(text);
            if (!number) { // the terminal number must be a number whatever the box allows
                setTrail(c, "");
                showPlainMessage(m_sys, msg::RuntimeError, m_title, number.error().message);
                m_focusBox = i;
                return false;
            }
            m_headerNumber = *number;
        }
        // The trail line grows by caption [padded text] for each box: boxes Port and Rate holding
        // 7 and 12, with maximum lengths 3 and 0, give "Port [007] Rate [12] ".
        label += std::string(trimBlanks(item.caption)) + " [" + boxTextPadded(item, text) + "] ";
        setTrail(c, label);
    }
    return true;
}

NextOutcome WizardSession::nextOnChoice(int c, int position, const std::string& label, std::int16_t target,
                                        std::int16_t code)
{
    auto& entry = m_history[static_cast<std::size_t>(c)];
    // The position is recorded before the file dialog, so advance later remembers the file under
    // this item.
    entry.ItemPos = static_cast<std::int16_t>(position);
    if (code == 1 && !chooseItemFile(c, position))
        return NextOutcome::Stayed;
    setTrail(c, label);
    // Positions are 0-based here and 1-based in readItemSequence, so the first row or option reads
    // sequence code 1.
    auto sequence = readItemSequence(m_sys, entry.ScreenNo, position + 1);
    if (!sequence.position) {
        reportWizardError(m_sys, sequence.error, m_title);
        return NextOutcome::Stayed;
    }
    entry.SeqCode = *sequence.position;
    return advance(c, target, code);
}

NextOutcome WizardSession::advance(int c, std::int16_t target, std::int16_t code)
{
    // The file setting is written only once the next screen is on show, so a failed move leaves
    // the stored file name unchanged.
    if (!showScreen(target, true))
        return NextOutcome::Stayed;
    const auto& entry = m_history[static_cast<std::size_t>(c)];
    if (code == 1)
        rememberItemFile(entry.ScreenNo, entry.ItemPos);
    return NextOutcome::Moved;
}

void WizardSession::back()
{
    const int c = m_stepIndex;
    // Step 0 (screen 000) has nothing to return to, and a disabled Return button is honoured here
    // too.
    if (c <= 0 || !backEnabled())
        return;
    auto& entry = m_history[static_cast<std::size_t>(c)];
    // The step and its trail line are saved so that a failed show can put both back exactly.
    const StepEntry saved = entry;
    const std::string savedLabel = c - 1 < TrailCount ? m_trail[static_cast<std::size_t>(c - 1)] : "";
    entry.ScreenNo = entry.ItemPos = -1;
    setTrail(c, "");
    m_stepIndex = static_cast<std::int16_t>(c - 1);
    // The previous step is shown with forward false, so it keeps its own ItemPos and no step is
    // pushed.
    if (!showScreen(current().ScreenNo, false)) { // the screen changed under us: stay where we were
        m_stepIndex = static_cast<std::int16_t>(c);
        entry = saved;
        setTrail(c, savedLabel);
        return;
    }
    // Only after a successful return is a file forgotten that was chosen on the step now shown or
    // on a later one; that step's choice is made anew by its next Next.
    forgetFileChosenFrom(c - 1);
}

bool WizardSession::chooseItemFile(int c, int position)
{
    // An empty answer means a missing FileName key or a cancelled dialog; either way the earlier
    // choice stays in place.
    std::string chosen = browseItemFile(m_history[static_cast<std::size_t>(c)].ScreenNo, position);
    if (chosen.empty())
        return false;
    // Only the last component's extension goes: a dot in a folder name is
    // part of the path.
    m_itemFilePath = platform::dos_path::withoutExtension(chosen);
    m_itemFileChosen = std::move(chosen);
    m_itemFileStep = c;
    return true;
}

void WizardSession::forgetFileChosenFrom(int step)
{
    // A choice made on the given step or a later one is dropped, so no file chosen beyond a step
    // survives leaving or redoing it.
    if (m_itemFileStep >= step) {
        m_itemFilePath.clear();
        m_itemFileChosen.clear();
        m_itemFileStep = -1;
    }
}

void WizardSession::setTrail(int c, std::string text)
{
    // Trail line k belongs to step k+1: step 0 has none, and steps past TrailCount get none.
    if (c >= 1 && c <= TrailCount)
        m_trail[static_cast<std::size_t>(c - 1)] = std::move(text);
}

std::string WizardSession::browseItemFile(std::int16_t screen, int position)
{
    auto value = readSetting(m_sys, screenSection(screen), fileNameKey(position), "", LargeBuffer);
    if (!value) {
        showPlainMessage(m_sys, msg::KeyMissing, m_title, " " + settingPlace(screenSection(screen), fileNameKey(position)));
        return "";
    }
    WizardFileRequest request;
    // The filter of the last save dialog, if any, is reused; otherwise the first dialog starts
    // with FirstFilter.
    if (m_dialogFilter.empty())
        m_dialogFilter = FirstFilter;
    request.filter = m_dialogFilter;
    const auto separator = value->find_last_of("\\/");
    // The stored value is split at its last separator into starting folder and file name; a
    // separator before the third character leaves the whole value as the file name. For
    // data\cmd.txt, toNative converts data together with the program folder, and cmd.txt becomes
    // the name.
    if (separator != std::string::npos && separator >= 2) {
        request.initialFolder = platform::dos_path::toNative(value->substr(0, separator), m_sys.programFolder).string();
        request.fileName = value->substr(separator + 1);
    } else {
        request.fileName = *value;
    }
    // Without a chooser every dialog counts as cancelled.
    return m_chooser ? m_chooser(request) : std::string();
}

bool WizardSession::rememberItemFile(std::int16_t screen, int position)
{
    // The file as chosen, extension included: the next dialog starts on it,
    // and Return there takes it again.
    return writeSettingField(m_sys, screenSection(screen), fileNameKey(position), trimBlanks(m_itemFileChosen),
                             PathField, m_title);
}

std::string WizardSession::chooseSaveFile(const std::string& filter)
{
    // The filter is stored so that later item dialogs start with it too.
    m_dialogFilter = filter.empty() ? m_sys.AllFilterText : filter;
    WizardFileRequest request;
    request.save = true;
    request.filter = m_dialogFilter;
    return m_chooser ? m_chooser(request) : std::string();
}

std::string WizardSession::commandKey() const
{
    std::vector<std::int16_t> codes;
    // Step 0 (screen 000) and the current final step are left out: at step 4 the key is built from
    // the codes of steps 1, 2 and 3.
    for (int i = 1; i < m_stepIndex; ++i)
        codes.push_back(m_history[static_cast<std::size_t>(i)].SeqCode);
    return commandKeyOf(codes);
}

} // namespace command_sender
