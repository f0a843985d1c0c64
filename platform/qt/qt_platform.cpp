#include "platform/qt/qt_platform.h"

#include <cstdio>
#include <string>

#include <QFont>
#include <QGuiApplication>
#include <QFontDatabase>
#include <QMessageBox>
#include <QPushButton>
#include <QString>
#include <QStringDecoder>
#include <clocale>
#include <cstdlib>

#include "platform/ansi_code_page.h"
#include "platform/message_box.h"
#include "platform/qt/file_dialog.h"

namespace platform {
namespace {

QMessageBox::StandardButton standardButtonOf(int id)
{
    switch (id) {
    case id::Ok: return QMessageBox::Ok;
    case id::Cancel: return QMessageBox::Cancel;
    case id::Abort: return QMessageBox::Abort;
    case id::Retry: return QMessageBox::Retry;
    case id::Ignore: return QMessageBox::Ignore;
    case id::Yes: return QMessageBox::Yes;
    case id::No: return QMessageBox::No;
    default: return QMessageBox::NoButton;
    }
}

QMessageBox::Icon iconOf(unsigned style)
{
    switch (style & mb::IconMask) {
    case mb::IconStop: return QMessageBox::Critical;
    case mb::IconQuestion: return QMessageBox::Question;
    case mb::IconExclamation: return QMessageBox::Warning;
    case mb::IconInformation: return QMessageBox::Information;
    default: return QMessageBox::NoIcon;
    }
}

int showQtMessageBox(const MessageBoxRequest& request)
{
    QMessageBox box;
    box.setTextFormat(Qt::PlainText);
    box.setText(textFromBytes(request.text.data(), static_cast<long long>(request.text.size())));
    box.setWindowTitle(textFromBytes(request.title.data(), static_cast<long long>(request.title.size())));
    box.setIcon(iconOf(request.style));
    const auto buttons = buttonsOf(request.style);
    for (int id : buttons)
        box.addButton(standardButtonOf(id));
    box.setDefaultButton(standardButtonOf(defaultButtonOf(request.style)));
    // A box with a Cancel button answers Cancel on Escape and on closing.
    box.exec();
    for (int id : buttons)
        if (box.clickedButton() == box.button(standardButtonOf(id)))
            return id;
    for (int id : buttons)
        if (id == id::Cancel)
            return id;
    return buttons.size() == 1 ? buttons.front() : defaultButtonOf(request.style);
}

// The character itself and its code, since it may not show in a box font.
std::string unstorableCharacterText(char32_t character, int line)
{
    const QString code = QString::number(static_cast<uint>(character), 16).toUpper().rightJustified(4, u'0');
    return "Line " + std::to_string(line) + " holds the character \"" +
           QString::fromUcs4(&character, 1).toStdString() + "\" (U+" + code.toStdString() +
           "), which the file's code page, Windows-1252, cannot store.";
}

// Qt's off-screen platform warns of every window whose size hints it cannot
// pass on; on standard error that would stand between the reasons a script
// reads. Every other message goes where it went before.
void dropSizeHintWarnings()
{
    static QtMessageHandler next = nullptr;
    if (next != nullptr)
        return; // once: a second filter would hand messages to itself
    next = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext& context, const QString& message) {
        if (type == QtWarningMsg && message.contains(QLatin1String("does not support propagateSizeHints()")))
            return;
        next(type, context, message);
    });
}

} // namespace

QString textFromBytes(const char* bytes, long long size, TextEncoding* used)
{
    QByteArray data(bytes, static_cast<qsizetype>(size));
    // A file cut off inside a character is no UTF-8 (its last byte is a
    // letter of the code page), and a byte order mark is part of the file:
    // both must come back when the text is written.
    auto decoder = QStringDecoder(QStringDecoder::Utf8,
                                  QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    QString text = decoder.decode(data);
    const bool ansi = decoder.hasError();
    if (used)
        *used = ansi ? TextEncoding::AnsiCodePage : TextEncoding::Utf8;
    if (!ansi)
        return text;
    text.resize(data.size());
    for (qsizetype k = 0; k < data.size(); ++k)
        text[k] = QChar(unicodeFromAnsi(static_cast<unsigned char>(data[k])));
    return text;
}

Result<std::string> bytesFromText(const QString& text, TextEncoding encoding)
{
    if (encoding == TextEncoding::Utf8) {
        const QByteArray bytes = text.toUtf8();
        return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    }
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(text.size()));
    int line = 1;
    for (qsizetype k = 0; k < text.size(); ++k) {
        char32_t character = text[k].unicode();
        if (text[k].isHighSurrogate() && k + 1 < text.size() && text[k + 1].isLowSurrogate()) {
            character = QChar::surrogateToUcs4(text[k], text[k + 1]);
            ++k;
        }
        if (character == u'\n')
            ++line;
        const auto byte = ansiFromUnicode(character);
        if (!byte)
            return Error{0, unstorableCharacterText(character, line), 0};
        bytes += static_cast<char>(*byte);
    }
    return bytes;
}

void installFontSubstitutions()
{
    QFont::insertSubstitutions("Century Gothic", {"URW Gothic", "DejaVu Sans"});
    QFont::insertSubstitution("Fixedsys", QFontDatabase::systemFont(QFontDatabase::FixedFont).family());
}

bool confirmDisplay(DisplayChoice& display)
{
    if (!display.offscreenFallback)
        return display.usable;
    display.offscreenFallback = false;
    if (display.platformVariable)
        ::setenv("QT_QPA_PLATFORM", display.platformVariable->c_str(), 1);
    else
        ::unsetenv("QT_QPA_PLATFORM");
    if (QGuiApplication::platformName() != QLatin1String("offscreen"))
        return true;
    const char* x = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    display.reason = x != nullptr && *x != '\0' ? "cannot open the display \"" + std::string(x) + "\""
                                                : "cannot open the Wayland display \"" +
                                                      std::string(wayland != nullptr ? wayland : "") + "\"";
    if (!display.unattended) {
        display.usable = false;
        return false;
    }
    display.offscreen = true;
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    return true;
}

void installQtPlatform(const DisplayChoice& display)
{
    // The application has taken the user's locale (setlocale(LC_ALL, "")):
    // numbers are still read and written with ".", as the files and the
    // texts of the suite have them.
    std::setlocale(LC_NUMERIC, "C");
    installFontSubstitutions();
    if (!display.offscreen) {
        setMessageBoxSink(showQtMessageBox);
        return;
    }
    dropSizeHintWarnings();
    // Nobody could pick a file: the dialog is told on standard error and
    // cancelled, as its caller handles a Cancel, instead of waiting for ever.
    setFileDialogSink([](const FileDialogRequest& request) {
        std::fprintf(stderr, "[%s] no file can be chosen: the windows are off screen\n",
                     request.title.empty() ? (request.kind == FileDialogRequest::Kind::Save ? "Save As" : "Open")
                                           : request.title.c_str());
        return FileDialogResult{};
    });
}

} // namespace platform
