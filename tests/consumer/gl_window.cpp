// A first shader: OpenGL loaded through velmora::gl, one triangle that covers the whole window
// drawn with a shader program, and its colour read back from the centre. The exit code says what
// went wrong: 0 the pixel has the shader's colour, 2 loading failed, 3 a shader did not compile or
// link, 4 the pixel has another colour, 5 an OpenGL error was left.
#include <velmora/GL3Application.h>
#include <velmora/GLLoader.h>

#include <cstdlib>

namespace {

const char* const kVertexShader = R"(#version 330 core
void main() {
  vec2 corners[3] = vec2[3](vec2(-1.0, -1.0), vec2(3.0, -1.0), vec2(-1.0, 3.0));
  gl_Position = vec4(corners[gl_VertexID], 0.0, 1.0);
})";

const char* const kFragmentShader = R"(#version 330 core
out vec4 colour;
void main() {
  colour = vec4(1.0, 0.5, 0.25, 1.0);
})";

GLuint compile(GLenum kind, const char* source) {
  GLuint shader = glCreateShader(kind);
  glShaderSource(shader, 1, &source, nullptr);
  glCompileShader(shader);
  GLint compiled = GL_FALSE;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
  return compiled == GL_TRUE ? shader : 0;
}

bool isNear(int value, int expected) { return std::abs(value - expected) <= 2; }

}  // namespace

class GLWindow : public velmora::GL3Application {
 public:
  void onInit(int, char**) override {
    if (velmora::loadGL() < 30003) {
      finish(2);
      return;
    }
    GLuint vertex = compile(GL_VERTEX_SHADER, kVertexShader);
    GLuint fragment = compile(GL_FRAGMENT_SHADER, kFragmentShader);
    if (vertex == 0 || fragment == 0) {
      finish(3);
      return;
    }
    program = glCreateProgram();
    glAttachShader(program, vertex);
    glAttachShader(program, fragment);
    glLinkProgram(program);
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    GLint linked = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    if (linked != GL_TRUE) {
      finish(3);
      return;
    }
    // A core context draws nothing without a vertex array bound.
    glGenVertexArrays(1, &vertexArray);
  }

  void onRender() override {
    if (done) {
      return;
    }
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glUseProgram(program);
    glBindVertexArray(vertexArray);
    glDrawArrays(GL_TRIANGLES, 0, 3);

    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    unsigned char pixel[4] = {};
    glReadPixels(viewport[2] / 2, viewport[3] / 2, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    if (glGetError() != GL_NO_ERROR) {
      finish(5);
    } else if (!isNear(pixel[0], 255) || !isNear(pixel[1], 128) || !isNear(pixel[2], 64)) {
      finish(4);
    } else {
      finish(0);
    }
  }

  void onShutdown() override {
    // After a failed start no context may be current and nothing was loaded.
    if (vertexArray != 0) {
      glDeleteVertexArrays(1, &vertexArray);
    }
    if (program != 0) {
      glDeleteProgram(program);
    }
  }

 private:
  void finish(int code) {
    done = true;
    requestClose(code);
  }

  GLuint program = 0;
  GLuint vertexArray = 0;
  bool done = false;
};

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  GLWindow application;
  application.windowTitle = "GL window";
  return application.run();
}
