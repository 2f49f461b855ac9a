/*
 * Binds a reader handle's three callbacks to this object's virtual methods, so a subclass supplies
 * the bytes.
 */
#include "video/WebmIo.h"

namespace video {

WebmIo::~WebmIo() {
    // The callbacks capture this, and the handle may outlive the object.
    if (io) io->detach();
}

void WebmIo::create() {
    if (io) io->detach();
    io = WebmModule::createReader([this](int32_t count) { return read(count); },
                                  [this](double offset, int32_t whence) { return seek(offset, whence); },
                                  [this] { return tell(); });
}

std::vector<uint8_t> WebmIo::read(int32_t) { return {}; }

int32_t WebmIo::seek(double, int32_t) { return 0; }

double WebmIo::tell() { return 0; }

} // namespace video
