// A first OpenGL 3.3 core program on the framework: one vertex buffer, one shader program and a
// triangle that turns by itself and with the mouse, in a window the user can resize and maximise.
// The mouse is locked to the window (hidden, kept inside and re-centred), so that it turns the
// triangle as far as you move it. Alt+Enter switches full screen, Space stops and restarts the
// turning, Escape ends the program. The title shows the size onResize saw last, the content scale
// and the frame time.
//
// Built on the loader target velmora::gl, whose header comes first: it declares every OpenGL
// function and replaces <GL/gl.h>.
#include <velmora/GLLoader.h>

#include <velmora/GL3Application.h>
#include <velmora/input/KeyboardInput.h>
#include <velmora/input/MouseInput.h>

#include <cstdio>
#include <stdexcept>
#include <string>

namespace {

// Radians per second of the turning, and per raw mouse count of sideways motion.
constexpr float kTurnSpeed = 0.8f;
constexpr float kMouseTurn = 0.005f;

// The triangle's corners around the centre of the window, in clip space before the turn.
constexpr float kCorners[] = {0.0f, 0.8f, -0.6928f, -0.4f, 0.6928f, -0.4f};

const char* const kVertexShader = R"(#version 330 core
layout(location = 0) in vec2 corner;
uniform float angle;
uniform vec2 scale;  // keeps the triangle's shape in a window that is not square
void main() {
  float c = cos(angle), s = sin(angle);
  gl_Position = vec4(mat2(c, s, -s, c) * corner * scale, 0.0, 1.0);
}
)";

const char* const kFragmentShader = R"(#version 330 core
out vec4 colour;
void main() { colour = vec4(1.0, 0.6, 0.1, 1.0); }
)";

// Compiles one stage; a failure becomes the start-up message the framework shows.
GLuint compileShader(GLenum stage, const char* source) {
  const GLuint shader = glCreateShader(stage);
  glShaderSource(shader, 1, &source, nullptr);
  glCompileShader(shader);
  GLint compiled = GL_FALSE;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
  if (compiled != GL_TRUE) {
    char log[512] = {};
    glGetShaderInfoLog(shader, sizeof log, nullptr, log);
    glDeleteShader(shader);
    throw std::runtime_error(std::string("A shader did not compile: ") + log);
  }
  return shader;
}

GLuint linkProgram() {
  const GLuint vertex = compileShader(GL_VERTEX_SHADER, kVertexShader);
  const GLuint fragment = compileShader(GL_FRAGMENT_SHADER, kFragmentShader);
  const GLuint program = glCreateProgram();
  glAttachShader(program, vertex);
  glAttachShader(program, fragment);
  glLinkProgram(program);
  // The program keeps what it needs; the stages go when it does.
  glDeleteShader(vertex);
  glDeleteShader(fragment);
  GLint linked = GL_FALSE;
  glGetProgramiv(program, GL_LINK_STATUS, &linked);
  if (linked != GL_TRUE) {
    char log[512] = {};
    glGetProgramInfoLog(program, sizeof log, nullptr, log);
    glDeleteProgram(program);
    throw std::runtime_error(std::string("The shader program did not link: ") + log);
  }
  return program;
}

}  // namespace

class Triangle : public velmora::GL3Application {
 public:
  void onInit(int, char**) override {
    if (velmora::loadGL() == 0) {
      throw std::runtime_error("The OpenGL functions could not be loaded.");
    }
    setSwapInterval(1);  // false on a driver without it: frames are then not paced, which is fine
    // Let go whenever the window loses activation (Alt+Tab), taken again when it is back.
    velmora::mouse.setCursorMode(velmora::CursorMode::kLocked);

    program = linkProgram();
    angleLocation = glGetUniformLocation(program, "angle");
    scaleLocation = glGetUniformLocation(program, "scale");

    glGenVertexArrays(1, &vertexArray);
    glBindVertexArray(vertexArray);
    glGenBuffers(1, &vertexBuffer);
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer);
    glBufferData(GL_ARRAY_BUFFER, sizeof kCorners, kCorners, GL_STATIC_DRAW);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(float), nullptr);
    glEnableVertexAttribArray(0);
    onResize(clientWidth, clientHeight);  // the size the window was created with
  }

  // Every new client size (never the 0 x 0 of a minimised window): the shape's correction for a
  // window that is not square, and the title, follow it. The framework's render hook sets the
  // viewport from clientWidth and clientHeight itself.
  void onResize(int width, int height) override {
    const float aspect = static_cast<float>(height) / static_cast<float>(width);
    scaleX = aspect < 1.0f ? aspect : 1.0f;
    scaleY = aspect < 1.0f ? 1.0f : 1.0f / aspect;
    titleWidth = width;
    titleHeight = height;
    nextTitleSeconds = 0.0;
  }

  void onUpdate(float stepSeconds) override {
    using velmora::keyboard;
    using velmora::mouse;
    // motionX is the distance the mouse moved in this step; deltaX would be its latest speed.
    angle += (turning ? kTurnSpeed * stepSeconds : 0.0f) - kMouseTurn * mouse.motionX;

    if (keyboard.keyPressed(VK_SPACE)) {
      turning = !turning;
    }
    if ((keyboard.keyDown(VK_LMENU) || keyboard.keyDown(VK_RMENU)) &&
        keyboard.keyPressed(VK_RETURN)) {
      toggleFullScreen();
    }
    if (keyboard.keyPressed(VK_ESCAPE)) {
      requestClose(0);
    }
  }

  void onRender() override {
    GL3Application::onRender();  // viewport and the framework's blue
    if (clientWidth <= 0 || clientHeight <= 0) {
      return;  // sized to nothing
    }
    glUseProgram(program);
    glUniform1f(angleLocation, angle);
    glUniform2f(scaleLocation, scaleX, scaleY);
    glBindVertexArray(vertexArray);
    glDrawArrays(GL_TRIANGLES, 0, 3);

    // The size, the scale and the frame time in the title, once a second and after a resize.
    if (elapsedSeconds() >= nextTitleSeconds) {
      char title[96];
      std::snprintf(title, sizeof title, "Triangle - %d x %d at %.0f%% - %.1f ms a frame",
                    titleWidth, titleHeight, contentScale() * 100.0f, frameSeconds() * 1000.0f);
      setWindowTitle(title);
      nextTitleSeconds = elapsedSeconds() + 1.0;
    }
  }

  // Also runs after a failed start, when some of these were never made: deleting 0 does nothing.
  void onShutdown() override {
    if (glDeleteProgram == nullptr) {
      return;  // the functions were never loaded
    }
    glDeleteBuffers(1, &vertexBuffer);
    glDeleteVertexArrays(1, &vertexArray);
    glDeleteProgram(program);
    vertexBuffer = vertexArray = program = 0;
  }

 private:
  GLuint program = 0;
  GLuint vertexArray = 0;
  GLuint vertexBuffer = 0;
  GLint angleLocation = -1;
  GLint scaleLocation = -1;
  float angle = 0.0f;
  float scaleX = 1.0f;
  float scaleY = 1.0f;
  int titleWidth = 0;  // the size onResize saw last
  int titleHeight = 0;
  bool turning = true;
  double nextTitleSeconds = 1.0;
};

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  Triangle triangle;
  triangle.windowTitle = "Triangle";
  triangle.resizable = true;
  triangle.minimumClientWidth = 160;  // room for the triangle and the title
  triangle.minimumClientHeight = 120;
  triangle.minimumGLVersion = velmora::glVersion(3, 3);  // the shaders are GLSL 3.30
  return triangle.run();
}
