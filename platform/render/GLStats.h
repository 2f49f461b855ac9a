#pragma once

#include <cstddef>
#include <cstdint>

namespace platform {

// Counters of the GL work the renderer issues; every draw and vertex upload goes through the
// wrappers here, so tests and benchmarks can count them.
struct GLStats {
    static inline uint64_t drawCalls = 0;
    static inline uint64_t vertexUploads = 0;
    static inline uint64_t textureUploads = 0;
    // Bytes of vertex data handed to GL.
    static inline uint64_t vertexBytes = 0;

    static void reset() { drawCalls = vertexUploads = textureUploads = vertexBytes = 0; }
};

namespace gl {
// glDrawElements with GL_TRIANGLES and 32-bit indices from the bound index buffer, from firstIndex.
void drawTriangles(int indexCount, std::size_t firstIndex = 0);
// glBufferData on the bound array buffer.
void uploadVertices(const void* data, std::size_t bytes);
} // namespace gl

} // namespace platform
