/*
 * Checks that userFontFamilies drops a trailing space-and-bracketed foundry from each database
 * name and keeps each resulting family once, at its first place. Brackets elsewhere, or with no
 * space before them as in "[Bracket]", stay part of the name.
 */
#include "composer/core/font_families.h"

#include <gtest/gtest.h>

namespace composer {
namespace {

TEST(UserFontFamilies, DropsFoundriesAndKeepsEachFamilyOnceInOrder)
{
    struct Case {
        const char* name;
        QStringList database;
        QStringList shown;
    };
    // "Sans [A]" and "Sans" both become Sans, shown once where the first one stood.
    const Case cases[] = {
        {"plain", {"DejaVu Sans", "Nimbus Sans"}, {"DejaVu Sans", "Nimbus Sans"}},
        {"twoFoundries",
         {"DejaVu Sans", "URW Gothic [UKWN]", "URW Gothic [URW]", "Nimbus Sans"},
         {"DejaVu Sans", "URW Gothic", "Nimbus Sans"}},
        {"foundryAndPlain", {"Sans [A]", "Sans"}, {"Sans"}},
        {"bracketsInsideAName", {"Odd [Name] Sans", "[Bracket]"}, {"Odd [Name] Sans", "[Bracket]"}},
        {"empty", {}, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(userFontFamilies(c.database), c.shown) << c.name;
}

} // namespace
} // namespace composer
