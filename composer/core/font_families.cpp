/*
 * Strips a trailing " [foundry]" from each database family name and keeps only the first of equal
 * names, in the database's order.
 */
#include "composer/core/font_families.h"

#include <QSet>

namespace composer {

QStringList userFontFamilies(const QStringList& databaseFamilies)
{
    QStringList families;
    QSet<QString> seen;
    for (QString family : databaseFamilies) {
        if (family.endsWith(']')) {
            const qsizetype foundry = family.lastIndexOf(" [");
            // Only above 0, so a name that starts with " [" is kept whole.
            if (foundry > 0)
                family.truncate(foundry);
        }
        if (!seen.contains(family)) {
            seen.insert(family);
            families.append(family);
        }
    }
    return families;
}

} // namespace composer
