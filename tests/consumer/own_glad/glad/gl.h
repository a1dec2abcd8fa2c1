// Stands for a program's own glad header, of a generation of its own choosing: what matters here is
// which glad/gl.h the program's include path finds first.
#pragma once

#define VELMORA_CONSUMER_OWN_GLAD 1
