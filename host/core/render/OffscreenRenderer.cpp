/*
 * Draws a frame with Mesa's fixed-function OpenGL into a buffer in memory and copies it out as
 * RGB. Draw makes the context current, paints the background, uploads the geometry if it changed,
 * then draws faces, lines and points from vertex buffers. The context and the buffers live on
 * between frames, so each helper must restore the state that later steps or the next frame count
 * on. GL calls need the context current, which MakeCurrent sees to first.
 */
#include "OffscreenRenderer.h"

// Must stand before the GL header, which declares glGenBuffers, glBindBuffer and their like just
// when this is defined.
#define GL_GLEXT_PROTOTYPES 1
#include <GL/osmesa.h>

#include <stdexcept>

namespace TavoHost {
namespace {

// Ambient and diffuse add up to 1, so a face square to the view shows its full colour. One tilted
// by 60 degrees gets 0.3 + 0.7 * 0.5 = 0.65 of it, and one seen edge-on 0.3.
constexpr float kAmbient = 0.3f;
constexpr float kDiffuse = 1.0f - kAmbient;

void SetColour(const RenderStyle::Rgba& c) {
    glColor4f(c.red, c.green, c.blue, c.alpha);
}

void DrawBackground(const RenderStyle& style) {
    // With the depth test off nothing is written to the depth buffer either, so the background
    // cannot hide any geometry.
    glDisable(GL_DEPTH_TEST);
    glMatrixMode(GL_PROJECTION);
    // With both matrices at identity, corners at -1 and 1 span the whole viewport. SetUpHeadlight
    // later depends on the model-view matrix being left like this.
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glBegin(GL_QUADS);
    SetColour(style.backgroundBottom);
    glVertex2f(-1.0f, -1.0f);
    glVertex2f(1.0f, -1.0f);
    SetColour(style.backgroundTop);
    glVertex2f(1.0f, 1.0f);
    glVertex2f(-1.0f, 1.0f);
    glEnd();
    glEnable(GL_DEPTH_TEST);
}

// A directional light from the eye; set while the model-view matrix is the
// identity, so that it moves with the camera.
void SetUpHeadlight() {
    // The fourth component, 0, makes this a direction instead of a position.
    const GLfloat direction[4] = {0.0f, 0.0f, 1.0f, 0.0f};
    const GLfloat ambient[4] = {kAmbient, kAmbient, kAmbient, 1.0f};
    const GLfloat diffuse[4] = {kDiffuse, kDiffuse, kDiffuse, 1.0f};
    const GLfloat none[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    glLightfv(GL_LIGHT0, GL_POSITION, direction);
    glLightfv(GL_LIGHT0, GL_AMBIENT, ambient);
    glLightfv(GL_LIGHT0, GL_DIFFUSE, diffuse);
    glLightfv(GL_LIGHT0, GL_SPECULAR, none);
    // Turns off OpenGL's own global ambient light, which would otherwise add to kAmbient.
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, none);
    // Lights back sides with the reversed normal; culling is off, so they can be seen.
    glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, GL_TRUE);
    glEnable(GL_LIGHT0);
    glColorMaterial(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE);
    // Makes the material follow glColor, so SetColour works for lit faces as it does for unlit
    // lines and points.
    glEnable(GL_COLOR_MATERIAL);
    // Normals arrive at any length, since FlattenScene does not rescale them after the transform.
    glEnable(GL_NORMALIZE);
}

// Draws `vertices` vertices of the buffer `positions` in `colour`, with
// whatever lighting and arrays are switched on.
void DrawArrays(GLenum mode, unsigned positions, std::size_t vertices,
                const RenderStyle::Rgba& colour) {
    SetColour(colour);
    glBindBuffer(GL_ARRAY_BUFFER, positions);
    // With a buffer bound, the null pointer means offset 0 in that buffer. The binding is recorded
    // by this call, so the buffer must be bound first.
    glVertexPointer(3, GL_FLOAT, 0, nullptr);
    glDrawArrays(mode, 0, static_cast<GLsizei>(vertices));
}

void DrawFaces(unsigned positions, unsigned normals, std::size_t vertices,
               const RenderStyle::Rgba& colour) {
    if (vertices == 0) {
        return;
    }
    glEnable(GL_LIGHTING);
    // Curves drawn on a face stay in front of it.
    glEnable(GL_POLYGON_OFFSET_FILL);
    // Pushes the faces slightly away from the eye in depth.
    glPolygonOffset(1.0f, 1.0f);
    if (colour.alpha < 1.0f) {
        glDepthMask(GL_FALSE);  // what is behind a transparent face stays visible
    }
    glEnableClientState(GL_NORMAL_ARRAY);
    // The normal pointer remembers this buffer, so DrawArrays may bind the positions afterwards.
    glBindBuffer(GL_ARRAY_BUFFER, normals);
    glNormalPointer(GL_FLOAT, 0, nullptr);
    DrawArrays(GL_TRIANGLES, positions, vertices, colour);
    // Left on, the array would also be read for lines and points, which have no normals and may
    // have more vertices than there are normals.
    glDisableClientState(GL_NORMAL_ARRAY);
    // glClear obeys the depth mask too, so leaving it off would keep the next frame from clearing
    // its depth buffer.
    glDepthMask(GL_TRUE);
    glDisable(GL_POLYGON_OFFSET_FILL);
    glDisable(GL_LIGHTING);
}

void DrawUnlit(GLenum mode, unsigned positions, std::size_t vertices,
               const RenderStyle::Rgba& colour) {
    if (vertices > 0) {
        DrawArrays(mode, positions, vertices, colour);
    }
}

void Fill(unsigned buffer, const std::vector<float>& data) {
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    // The size is in bytes: one triangle's 9 floats make 36.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)),
                 data.empty() ? nullptr : data.data(), GL_STATIC_DRAW);
}

}  // namespace

OffscreenRenderer::~OffscreenRenderer() {
    if (context_ != nullptr) {
        // Buffers can be deleted just while their context is current. An upload implies an earlier
        // draw, so colourBuffer_ already holds the 4 bytes that a 1 x 1 picture needs.
        if (uploaded_ &&
            OSMesaMakeCurrent(context_, colourBuffer_.data(), GL_UNSIGNED_BYTE, 1, 1)) {
            ReleaseBuffers();
        }
        OSMesaMakeCurrent(nullptr, nullptr, 0, 0, 0);
        OSMesaDestroyContext(context_);
    }
}

void OffscreenRenderer::MakeCurrent(int width, int height) {
    if (context_ == nullptr) {
        // RGBA with 24 bits of depth and no stencil or accumulation buffer. The context is made
        // once and serves pictures of different sizes.
        context_ = OSMesaCreateContextExt(OSMESA_RGBA, 24, 0, 0, nullptr);
        if (context_ == nullptr) {
            throw std::runtime_error("Mesa's offscreen OpenGL could not make a context.");
        }
    }
    // Resizing can move the storage, so the buffer is handed to Mesa again for each frame. A 640 x
    // 480 picture takes 1,228,800 bytes; the cast comes first so that the product is not computed
    // in int.
    colourBuffer_.resize(static_cast<std::size_t>(width) * height * 4);
    if (!OSMesaMakeCurrent(context_, colourBuffer_.data(), GL_UNSIGNED_BYTE, width, height)) {
        throw std::runtime_error("Mesa's offscreen OpenGL could not draw a picture of " +
                                 std::to_string(width) + " x " + std::to_string(height) +
                                 " pixels.");
    }
}

void OffscreenRenderer::ReleaseBuffers() {
    glDeleteBuffers(4, buffers_);
    // Zeroed names and an empty uploaded_ make a later Upload create and fill the buffers anew.
    for (unsigned& buffer : buffers_) {
        buffer = 0;
    }
    uploaded_.reset();
}

void OffscreenRenderer::Upload(const std::shared_ptr<const FrameGeometry>& geometry) {
    // uploaded_ shares ownership of the geometry, so an equal pointer means the same unchanged
    // arrays and the upload can be skipped.
    if (geometry == uploaded_) {
        return;
    }
    if (buffers_[0] == 0) {
        glGenBuffers(4, buffers_);
    }
    Fill(buffers_[0], geometry->trianglePositions);
    Fill(buffers_[1], geometry->triangleNormals);
    Fill(buffers_[2], geometry->linePositions);
    Fill(buffers_[3], geometry->pointPositions);
    uploaded_ = geometry;
}

RgbImage OffscreenRenderer::Draw(const std::shared_ptr<const FrameGeometry>& geometry,
                                 const ViewProjection& projection, const RenderStyle& style) {
    const int width = projection.Width();
    const int height = projection.Height();
    MakeCurrent(width, height);
    glViewport(0, 0, width, height);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glDisable(GL_CULL_FACE);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_BLEND);
    DrawBackground(style);

    if (geometry) {
        Upload(geometry);
        // Has to run before the view matrix is loaded, because OpenGL transforms the light's
        // direction by the model-view matrix in force at the call.
        SetUpHeadlight();
        glMatrixMode(GL_PROJECTION);
        glLoadMatrixd(projection.ProjectionMatrix());
        glMatrixMode(GL_MODELVIEW);
        glLoadMatrixd(projection.ViewMatrix());
        glEnableClientState(GL_VERTEX_ARRAY);
        glPointSize(3.0f);
        // Three floats make a vertex, so one triangle's 9 floats count as 3.
        const std::size_t faceVertices = geometry->trianglePositions.size() / 3;
        // Transparent faces go last, so that what lies behind them is there
        // to be blended with.
        if (style.face.alpha >= 1.0f) {
            DrawFaces(buffers_[0], buffers_[1], faceVertices, style.face);
        }
        DrawUnlit(GL_LINES, buffers_[2], geometry->linePositions.size() / 3, style.edge);
        DrawUnlit(GL_POINTS, buffers_[3], geometry->pointPositions.size() / 3, style.vertex);
        if (style.face.alpha < 1.0f) {
            DrawFaces(buffers_[0], buffers_[1], faceVertices, style.face);
        }
        glDisableClientState(GL_VERTEX_ARRAY);
        glBindBuffer(GL_ARRAY_BUFFER, 0);
    }
    // Waits until drawing has finished, since the pixels are read straight from colourBuffer_
    // below.
    glFinish();
    if (glGetError() == GL_OUT_OF_MEMORY) {
        throw std::runtime_error("Mesa's offscreen OpenGL ran out of memory drawing the picture.");
    }

    RgbImage image;
    image.width = width;
    image.height = height;
    image.pixels.resize(static_cast<std::size_t>(width) * height * 3);
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* from =
            colourBuffer_.data() + static_cast<std::size_t>(height - 1 - y) * width * 4;
        std::uint8_t* to = image.pixels.data() + static_cast<std::size_t>(y) * width * 3;
        for (int x = 0; x < width; ++x, from += 4, to += 3) {
            to[0] = from[0];
            to[1] = from[1];
            to[2] = from[2];
        }
    }
    return image;
}

}  // namespace TavoHost

// C linkage and default visibility let dlsym find this by its plain name, which must match
// TAVO_FRAME_DRAWER_ENTRY. LazyFrameDrawer takes ownership of the result.
extern "C" __attribute__((visibility("default"))) TavoHost::FrameDrawer* TavoCreateFrameDrawer() {
    return new TavoHost::OffscreenRenderer;
}
