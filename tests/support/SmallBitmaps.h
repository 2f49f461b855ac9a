#pragma once

#include "platform/display/BitmapData.h"

namespace vztest {

// Lowers the largest side a bitmap may have for one scope and puts the old one back when it
// ends, so that a test reaches the limit with a few hundred pixels instead of sixteen thousand.
class SmallBitmaps {
public:
    explicit SmallBitmaps(int side) : _before(platform::BitmapData::maxSize()) {
        platform::BitmapData::setMaxSize(side);
    }
    ~SmallBitmaps() { platform::BitmapData::setMaxSize(_before); }
    SmallBitmaps(const SmallBitmaps&) = delete;
    SmallBitmaps& operator=(const SmallBitmaps&) = delete;

private:
    int _before;
};

} // namespace vztest
