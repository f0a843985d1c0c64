#include "platform/qt/qt_platform.h"

#include <algorithm>
#include <cstdio>

#include <QFont>
#include <QFontDatabase>
#include <QMessageBox>
#include <QPushButton>
#include <QString>
#include <QStringDecoder>
#include <clocale>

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

} // namespace

QString textFromBytes(const char* bytes, long long size, TextEncoding* used)
{
    QByteArray data(bytes, static_cast<qsizetype>(size));
    auto decoder = QStringDecoder(QStringDecoder::Utf8);
    QString text = decoder.decode(data);
    const bool latin1 = decoder.hasError();
    if (used)
        *used = latin1 ? TextEncoding::Latin1 : TextEncoding::Utf8;
    return latin1 ? QString::fromLatin1(data) : text;
}

std::string bytesFromText(const QString& text, TextEncoding encoding)
{
    const bool fits = std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() <= 0xFF; });
    const QByteArray bytes = encoding == TextEncoding::Latin1 && fits ? text.toLatin1() : text.toUtf8();
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

void installFontSubstitutions()
{
    QFont::insertSubstitutions("Century Gothic", {"URW Gothic", "DejaVu Sans"});
    QFont::insertSubstitution("Fixedsys", QFontDatabase::systemFont(QFontDatabase::FixedFont).family());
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
