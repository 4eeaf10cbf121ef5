#include "app/font_converter.h"

namespace zep {

// Placeholders until the converter lands.
bool FontConverter::Initialize(const ConvertSettings&) { return false; }
void FontConverter::PrintFaceInfo() const {}
bool FontConverter::Convert() { return false; }

}  // namespace zep
