// Three turning gear wheels drawn with OpenGL's fixed-function calls (display lists, lights,
// glBegin/glEnd) in a compatibility-profile context: the way programs written before shaders draw,
// on the framework. The window is resizable; the arrow keys turn the view, Escape ends it. The
// context's version and the frames per second go to standard output.
#include <velmora/GL3Application.h>
#include <velmora/input/KeyboardInput.h>

#include <GL/gl.h>

#include <cmath>
#include <cstdio>
#include <initializer_list>

namespace {

constexpr float kPi = 3.14159265f;
// Degrees per second of the wheels and of the view under an arrow key.
constexpr float kWheelSpeed = 70.0f;
constexpr float kViewSpeed = 90.0f;

// One wheel in the x-y plane around the origin, `width` thick along z: a disc from the bore to
// the root of the teeth, `teeth` teeth of height `toothDepth`, and the faces between them.
void drawWheel(float bore, float outer, float width, int teeth, float toothDepth) {
  const float root = outer - toothDepth / 2.0f;
  const float tip = outer + toothDepth / 2.0f;
  const float step = 2.0f * kPi / static_cast<float>(teeth);
  const float quarter = step / 4.0f;
  const float halfWidth = width / 2.0f;

  glShadeModel(GL_FLAT);
  // Both faces: the ring from the bore to the root, then the teeth on it.
  for (const float side : {1.0f, -1.0f}) {
    glNormal3f(0.0f, 0.0f, side);
    glBegin(GL_QUAD_STRIP);
    for (int i = 0; i <= teeth; ++i) {
      const float angle = static_cast<float>(i) * step;
      glVertex3f(bore * std::cos(angle), bore * std::sin(angle), side * halfWidth);
      glVertex3f(root * std::cos(angle), root * std::sin(angle), side * halfWidth);
    }
    glEnd();
    glBegin(GL_QUADS);
    for (int i = 0; i < teeth; ++i) {
      const float angle = static_cast<float>(i) * step;
      glVertex3f(root * std::cos(angle), root * std::sin(angle), side * halfWidth);
      glVertex3f(tip * std::cos(angle + quarter), tip * std::sin(angle + quarter),
                 side * halfWidth);
      glVertex3f(tip * std::cos(angle + 2 * quarter), tip * std::sin(angle + 2 * quarter),
                 side * halfWidth);
      glVertex3f(root * std::cos(angle + 3 * quarter), root * std::sin(angle + 3 * quarter),
                 side * halfWidth);
    }
    glEnd();
  }

  // The outline of the teeth: each edge a quad across the wheel's width, lit by its own normal.
  glBegin(GL_QUAD_STRIP);
  for (int i = 0; i <= teeth; ++i) {
    const float angle = static_cast<float>(i) * step;
    const float corners[4][2] = {
        {root * std::cos(angle), root * std::sin(angle)},
        {tip * std::cos(angle + quarter), tip * std::sin(angle + quarter)},
        {tip * std::cos(angle + 2 * quarter), tip * std::sin(angle + 2 * quarter)},
        {root * std::cos(angle + 3 * quarter), root * std::sin(angle + 3 * quarter)},
    };
    const int edges = i < teeth ? 4 : 1;
    for (int k = 0; k < edges; ++k) {
      const float* a = corners[k];
      const float* b =
          k < 3 ? corners[k + 1] : corners[0];  // the gap to the next tooth shares the next root
      const float dx = b[0] - a[0], dy = b[1] - a[1];
      const float length = std::sqrt(dx * dx + dy * dy);
      if (length > 0.0f) {
        glNormal3f(dy / length, -dx / length, 0.0f);
      }
      glVertex3f(a[0], a[1], halfWidth);
      glVertex3f(a[0], a[1], -halfWidth);
    }
  }
  glEnd();

  // The bore, smooth.
  glShadeModel(GL_SMOOTH);
  glBegin(GL_QUAD_STRIP);
  for (int i = 0; i <= teeth; ++i) {
    const float angle = static_cast<float>(i) * step;
    glNormal3f(-std::cos(angle), -std::sin(angle), 0.0f);
    glVertex3f(bore * std::cos(angle), bore * std::sin(angle), -halfWidth);
    glVertex3f(bore * std::cos(angle), bore * std::sin(angle), halfWidth);
  }
  glEnd();
}

class Gears : public velmora::GL3Application {
 public:
  void onInit(int, char**) override {
    std::printf("GL_VERSION %s\nGL_RENDERER %s\n", glVersionString(),
                reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
    std::fflush(stdout);
    const GLfloat lightPosition[] = {5.0f, 5.0f, 10.0f, 0.0f};
    glLightfv(GL_LIGHT0, GL_POSITION, lightPosition);
    glEnable(GL_CULL_FACE);
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);
    glEnable(GL_DEPTH_TEST);

    const GLfloat colours[3][4] = {
        {0.8f, 0.1f, 0.0f, 1.0f}, {0.0f, 0.8f, 0.2f, 1.0f}, {0.2f, 0.2f, 1.0f, 1.0f}};
    const struct {
      float bore, outer, width;
      int teeth;
      float depth;
    } shapes[3] = {
        {1.0f, 4.0f, 1.0f, 20, 0.7f}, {0.5f, 2.0f, 2.0f, 10, 0.7f}, {1.3f, 2.0f, 0.5f, 10, 0.7f}};
    for (int i = 0; i < 3; ++i) {
      wheels[i] = glGenLists(1);
      glNewList(wheels[i], GL_COMPILE);
      glMaterialfv(GL_FRONT, GL_AMBIENT_AND_DIFFUSE, colours[i]);
      drawWheel(shapes[i].bore, shapes[i].outer, shapes[i].width, shapes[i].teeth, shapes[i].depth);
      glEndList();
    }
    glEnable(GL_NORMALIZE);
    onResize(clientWidth, clientHeight);
  }

  void onResize(int width, int height) override {
    if (width <= 0 || height <= 0) {
      return;
    }
    glViewport(0, 0, width, height);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // The shorter side sees the same extent, so the wheels keep their shape at any size.
    const double aspect = static_cast<double>(width) / height;
    if (aspect >= 1.0) {
      glFrustum(-aspect, aspect, -1.0, 1.0, 5.0, 60.0);
    } else {
      glFrustum(-1.0, 1.0, -1.0 / aspect, 1.0 / aspect, 5.0, 60.0);
    }
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glTranslatef(0.0f, 0.0f, -40.0f);
  }

  void onUpdate(float step) override {
    using velmora::keyboard;
    if (keyboard.keyPressed(VK_ESCAPE)) {
      requestClose(0);
    }
    wheelAngle += kWheelSpeed * step;
    if (keyboard.keyDown(VK_LEFT)) viewY += kViewSpeed * step;
    if (keyboard.keyDown(VK_RIGHT)) viewY -= kViewSpeed * step;
    if (keyboard.keyDown(VK_UP)) viewX += kViewSpeed * step;
    if (keyboard.keyDown(VK_DOWN)) viewX -= kViewSpeed * step;
  }

  void onRender() override {
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glPushMatrix();
    glRotatef(viewX, 1.0f, 0.0f, 0.0f);
    glRotatef(viewY, 0.0f, 1.0f, 0.0f);
    // The three wheels mesh: the small ones turn twice as fast, the other way.
    const struct {
      float x, y, angle;
    } places[3] = {{-3.0f, -2.0f, wheelAngle},
                   {3.1f, -2.0f, -2.0f * wheelAngle - 9.0f},
                   {-3.1f, 4.2f, -2.0f * wheelAngle - 25.0f}};
    for (int i = 0; i < 3; ++i) {
      glPushMatrix();
      glTranslatef(places[i].x, places[i].y, 0.0f);
      glRotatef(places[i].angle, 0.0f, 0.0f, 1.0f);
      glCallList(wheels[i]);
      glPopMatrix();
    }
    glPopMatrix();

    ++frames;
    if (elapsedSeconds() - reportedAt >= 5.0) {
      std::printf("%d frames in %.1f seconds = %.1f FPS\n", frames, elapsedSeconds() - reportedAt,
                  frames / (elapsedSeconds() - reportedAt));
      std::fflush(stdout);
      reportedAt = elapsedSeconds();
      frames = 0;
    }
  }

  void onShutdown() override {
    for (GLuint list : wheels) {
      if (list != 0) {
        glDeleteLists(list, 1);
      }
    }
  }

 private:
  GLuint wheels[3] = {};
  float wheelAngle = 0.0f;
  float viewX = 20.0f;
  float viewY = 30.0f;
  int frames = 0;
  double reportedAt = 0.0;
};

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  Gears gears;
  gears.windowTitle = "Gears";
  gears.compatibilityContext = true;
  gears.resizable = true;
  gears.depthBits = 24;
  gears.initialClientWidth = 600;
  gears.initialClientHeight = 600;
  return gears.run();
}
