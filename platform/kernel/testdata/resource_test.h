#pragma once
// Ids shared by the resource test's .rc and its C++ test.

#define TXT_FEHLER 1480
#define CM_NEU 101
#define ID_BASE 2000
#define BSS_GROUP 1
#ifndef RESOURCE_TEST_SEEN
#define RESOURCE_TEST_SEEN
#endif
#define LARGER(a, b) ((a) > (b) ? (a) : (b))

constexpr int kCppOnlyLine = 1; // C++ lines of a header are not read by the compiler
