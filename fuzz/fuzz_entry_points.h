#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace zep::fuzz {

// Each function runs one input through one entry point of the system, with
// bounded work per input. Inputs the system rejects are expected; a finding is
// a crash, a hang, a sanitizer report or a broken invariant (which aborts).
// The libFuzzer executables and the corpus replay test both call these.

// Configuration file bytes (any encoding) through UnicodeReader and ConfigParser,
// then every look-up the settings make.
void FuzzConfigParser(const std::uint8_t* data, std::size_t size);
// The bytes decoded as a file with each byte-order mark in front (and as is),
// and as attached UTF-8.
void FuzzUnicodeReader(const std::uint8_t* data, std::size_t size);
// A format string, then typed arguments and the locale separators, expanded by
// FormatMessage and by the catalogue under a Shift_JIS code page.
void FuzzMessageFormatter(const std::uint8_t* data, std::size_t size);
// The bytes converted from UTF-8 to Shift_JIS.
void FuzzShiftJis(const std::uint8_t* data, std::size_t size);
// The bytes opened as a font; a handful of glyphs measured, rendered in both
// render modes and drawn onto a small page.
void FuzzFont(const std::uint8_t* data, std::size_t size);
// The bytes as a CharacterRanges value, parsed and, when accepted, written
// back in the plain form and parsed again.
void FuzzCharacterRanges(const std::uint8_t* data, std::size_t size);
// The first 4 KiB as a preview text, laid out and drawn from a small bake of
// its own (letters, a mark without advance, a glyph reaching left of its pen,
// one page) with kerning for the pairs the text holds.
void FuzzPreviewLayout(const std::uint8_t* data, std::size_t size);
// A font-supplied family name and a page file name (each up to a NUL),
// decoded as every output decodes them and written in each BMFont form.
void FuzzBMFontNames(const std::uint8_t* data, std::size_t size);

// A glyph bitmap of any format and pitch placed on a small layer, grown into
// an outline, moved and blurred into a shadow, and the layers composed both
// ways (colours, and coverage in red and alpha), each step checked against
// what it must give.
void FuzzEffectComposition(const std::uint8_t* data, std::size_t size);

struct FuzzTarget {
  const char* name;  // also the name of its corpus folder
  void (*run)(const std::uint8_t* data, std::size_t size);
};

// Every target, in a fixed order.
const std::vector<FuzzTarget>& FuzzTargets();
// The target called `name`; nullptr when there is none.
const FuzzTarget* FindFuzzTarget(std::string_view name);

}  // namespace zep::fuzz
