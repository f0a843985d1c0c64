#pragma once
// Small helpers the composer core tests share.
#include <QImage>

#include "composer/core/sample.h"

namespace composer::testing {

inline QImage whiteSample()
{
    QImage image(kSampleWidth, kSampleHeight, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

} // namespace composer::testing
