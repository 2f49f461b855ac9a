/*
 * Issues the renderer's indexed draws and vertex uploads, counting each one first.
 */
#include "platform/render/GLStats.h"

#include <epoxy/gl.h>

namespace platform::gl {

void drawTriangles(int indexCount, std::size_t firstIndex) {
    ++GLStats::drawCalls;
    // GL takes a byte offset here, so firstIndex 6 becomes 24.
    glDrawElements(GL_TRIANGLES, indexCount, GL_UNSIGNED_INT,
                   reinterpret_cast<const void*>(firstIndex * sizeof(uint32_t)));
}

void uploadVertices(const void* data, std::size_t bytes) {
    ++GLStats::vertexUploads;
    GLStats::vertexBytes += bytes;
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(bytes), data, GL_STREAM_DRAW);
}

} // namespace platform::gl
