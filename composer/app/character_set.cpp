#include "composer/app/character_set.h"

#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QList>

namespace composer {

int characterSetOf(const QFont& font)
{
    // The face actually used for the font, after substitutions.
    const QString face = QFontInfo(font).family();
    const auto systems = QFontDatabase::writingSystems(face);
    // A face made for an East Asian script reports its set even though it
    // also covers Latin letters, as such faces do. (Faces such as DejaVu
    // cover Hebrew or Arabic besides Latin and stay Latin faces.)
    struct Set {
        QFontDatabase::WritingSystem system;
        int number;
    };
    static constexpr Set kSets[] = {
        {QFontDatabase::Japanese, 128},          {QFontDatabase::Korean, 129},
        {QFontDatabase::SimplifiedChinese, 134}, {QFontDatabase::TraditionalChinese, 136},
    };
    for (const Set& set : kSets)
        if (systems.contains(set.system))
            return set.number;
    if (systems.contains(QFontDatabase::Latin))
        return 0;
    if (systems.contains(QFontDatabase::Symbol))
        return 2;
    return 1; // the default set
}

int characterSetOf(const QString& family)
{
    return characterSetOf(QFont(family));
}

} // namespace composer
