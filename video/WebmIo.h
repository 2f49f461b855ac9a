#pragma once

#include "kit/Ref.h"
#include "video/WebmModule.h"

#include <cstdint>
#include <vector>

namespace video {

// The byte source the container decoder pulls from; the base reads nothing.
class WebmIo : public vudizi::RefCounted {
public:
    WebmIo() = default;
    ~WebmIo() override;

    vudizi::Ref<WebmModule::Reader> io;

    // Makes the reader handle over this object's read, seek and tell.
    void create();

    virtual std::vector<uint8_t> read(int32_t count);
    // whence 0: from the start, 2: from the end, anything else: from the current position.
    virtual int32_t seek(double offset, int32_t whence);
    virtual double tell();
};

} // namespace video
