#include "platform/render/GLStats.h"

#include <epoxy/gl.h>

namespace platform::gl {

void drawTriangles(int indexCount) {
    ++GLStats::drawCalls;
    glDrawElements(GL_TRIANGLES, indexCount, GL_UNSIGNED_INT, nullptr);
}

void uploadVertices(const void* data, std::size_t bytes) {
    ++GLStats::vertexUploads;
    GLStats::vertexBytes += bytes;
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(bytes), data, GL_STREAM_DRAW);
}

} // namespace platform::gl
