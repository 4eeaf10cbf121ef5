#include "config/settings.h"

#include "platform/console.h"

namespace zep {

// Placeholder until the configuration reader lands.
bool LoadSettings(int, const char* const*, ConvertSettings&) {
  platform::WriteStandardError("Error: conversion is not available yet.\n");
  return false;
}

}  // namespace zep
