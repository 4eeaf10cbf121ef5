#pragma once

#include <cstdint>
#include <string>

#include "messages/message_formatter.h"
#include "platform/locale.h"

namespace zep {

// Number of a catalogue message. GetMessageText also takes unknown values.
enum class MessageId : std::int32_t {
  CollectingCharacterData = 0,
  ConfigFileCreated = 1,
  InvalidCharacterCode = 2,
  CharacterOverPalletSize = 3,
  UndefinedCharacter = 4,
  ConvertFailed = 5,
  CreateFailed = 6,
  FreeTypeInitFailed = 7,
  ReadFailed = 8,
  SaveTextureFailed = 9,
  GeneratingTextures = 10,
  UsageHint = 11,
  HelpText = 12,
  IgnoredArguments = 13,
  InvalidAlignmentSize = 14,
  FontPathNotSpecified = 15,
  InputTextNotSpecified = 16,
  OutputtingMetrics = 17,
  Succeeded = 18,
  UnsupportedPixelMode = 19,
  // Settings beyond the original nineteen keys.
  InvalidSettingValue = 20,  // key, value, the values it can take
  SettingOutOfRange = 21,    // key, lowest, highest, value
  OutOfMemory = 22,
  TextureProgress = 23,  // pages done, pages in all, characters
  // The dependency file: a path holding a line break, which a Make rule cannot spell.
  DependencyPathUnwritable = 24,
  // The preview.
  PreviewNotText = 25,           // path, line, byte
  PreviewTooLarge = 26,          // path, line, largest side, most pixels
  PreviewCharacterMissing = 27,  // code point, the character
  // Glyphs the font maps but FreeType cannot load or render.
  GlyphLeftOut = 28,         // code, the character
  NoCharacterRendered = 29,  // font path, font size
  // A font size the font cannot be set to.
  FontSizeOutOfRange = 30,  // size, lowest, highest
  FontSizeNotInFont = 31,   // size, font path, the sizes the font has
  // Configuration mistakes that would pass silently.
  UnknownKeyNearKnownOne = 32,  // key, the known key
  NumberValueIgnored = 33,      // key, value, default
  FlagValueIgnored = 34,        // key, value, default
  ValueWithComment = 35,        // key, value, default
  // Fallback fonts, character ranges and characters no font has.
  InvalidCharacterRange = 36,    // the item as written
  UndefinedCharacterOnce = 37,   // code point, the character, text file, line, occurrences
  MissingCharactersFailed = 38,  // how many characters
  // BMFont files and kerning.
  BMFontTooManyPages = 39,     // the most pages, the pages of the bake
  BMFontPageNameLengths = 40,  // a page file name, the first page's file name
  BMFontValueOutOfRange = 41,  // field, value, lowest, highest
  BMFontPageNameUnfit = 42,    // BMFontFormat value, page file name
  KerningIncomplete = 43,
  // A path holding characters that Make reads as more than a name.
  DependencyPathMisread = 44,  // path, the characters Make would misread
  // Configuration values that mean something else than they seem to.
  TextValueWithComment = 45,  // key, value
  QuotedValueIgnored = 46,    // key, value, default
  // Fonts and text as users have them
  HintingMended = 47,              // code point, the character
  FaceIndexOutOfRange = 48,        // font path, faces in the file, face asked for
  InvalidCharacterCodeAt = 49,     // code, text file, line
  FontNotFoundInDirectories = 50,  // the directories searched after the current one
  FontNotFoundAbsolute = 51,
  FontNameCaseDiffers = 52,      // the installed file
  FontNotOpenable = 53,          // the file found
  PathIsDirectory = 54,          // the path
  OptionsListedByHelp = 55,      // the argument
  DefaultConfigMissing = 56,     // the default configuration file's name
  SystemReason = 57,             // the system's text for the failure
  OutputFailed = 58,             // file, the system's reason
  EarlierPublishingUndone = 59,  // lock file
  DependencyFileClash = 60,      // path
  ObsoleteNotRemoved = 61,       // file, the system's reason
  KerningBudgetReached = 62,     // kern lookups applied to a pair
  // The preview.
  PreviewTooMuchDrawing = 63,  // path, canvas width, canvas height, layers
  DistanceFieldBinaryBMFont = 64,
  // The cell around a glyph and the effects drawn with it.
  SettingNumberOrList = 65,   // key, numbers of the list, lowest, highest, value
  SettingNumberList = 66,     // key, numbers of the list, lowest, highest, value
  SettingQuarterPixels = 67,  // key, lowest, highest, value
  ShadowNeedsBakedLayout = 68,
  EffectWithDistanceField = 69,  // key
  // Text files that are not in the encoding they are read in.
  TextFileBytesSkipped = 70,     // text file, line, count, first byte, encoding
  TextFileReadsAsShiftJis = 71,  // text file
  // init
  ConfigFileExists = 72,  // the configuration file
  // FONTCONFIG_FILE
  FontconfigFileNotRegular = 73,  // FONTCONFIG_FILE's value
  FontconfigFileTooLarge = 74,    // FONTCONFIG_FILE's value, the largest size in bytes
  // Sizes FreeType cannot compute.
  FontSizeBeyondFreeType = 75,  // font, FontSize, the largest size that works
  // A bake larger than the memory it may use.
  BakeExceedsMemory = 76,  // MiB needed, MiB the process may use, page width, page height, pages at a time
  // Why an output, a configuration line or a setting was refused: the line
  // after the error.
  OutputFolderMissing = 77,  // the folder as OutputPath names it
  PageImageTooLarge = 78,    // page width, page height
  ConfigLineNoEquals = 79,
  ConfigLineUnclosedQuote = 80,
  ConfigLineUnclosedBracket = 81,
  ConfigLineValueNeedsQuotes = 82,  // key, the line written with the value quoted
  ConfigLineBadNumber = 83,         // the number as written (cut short when long)
  ConfigLineNotKeyValue = 84,
  AllowedValues = 85,       // key, the values it takes
  TextFilesSeparator = 86,  // the entry with ':' between its files
  // Fonts by name.
  FontStyleNotFound = 87,  // the name as written, the face used (family and style)
  FontFamiliesClose = 88,  // the installed families closest to the name, quoted and listed
  // Publishing.
  JournalRefused = 89,        // lock file
  EarlierFilesNotFound = 90,  // folder or record, system reason
  // Colour glyphs.
  ColourFontWithStyle = 91,        // font path
  ColourLayersOutsideFont = 92,    // font path, glyph index
  ColourGlyphsWithoutColour = 93,  // count
  // Pages.
  BMFontOnePageSize = 94,              // key, page width, page height
  PremultipliedAlphaNotCoverage = 95,  // the other key and its value
  MipmapPageSize = 96,                 // levels, 2 to that power, page width, page height
  // Multi-channel distance fields.
  DistanceFieldTypeBinaryBMFont = 97,  // field type
  EffectWithDistanceFieldType = 98,    // key, field type
  // The closing line of a run on a terminal.
  RunSummary = 99,            // characters, the pages (RunSummaryPages...), output folder, seconds
  RunSummaryPages = 100,      // pages, width, height: the first size
  RunSummaryOnePage = 101,    // 1, width, height: the first size
  RunSummaryMorePages = 102,  // pages, width, height: each further size
  // The atlas layout.
  AtlasJsonOnePage = 103,  // pages
  AtlasJsonSeparateColourPages = 104,
  OutlineFieldOfBitmapFont = 105,  // font file, field type
  MipmapPagesHoldNoCell = 106,     // levels, grid, page width, page height, least side
};

// The number of catalogue messages; ids from 0 to one less are known.
std::int32_t MessageCount();

// Chooses Japanese when the user's language is Japanese and the console
// encoding is UTF-8 or Shift_JIS; English otherwise. Called first thing at
// start-up (and by tests after fixing the environment).
void SelectMessageLanguage();
platform::Language GetMessageLanguage();

// The message in the selected language with its placeholders expanded; no
// trailing line feed. An unknown id gives "** INVALID MESSAGE **". On a
// Shift_JIS console the text comes back in Shift_JIS, or as the unconverted
// English text when it does not convert.
std::string GetMessageText(MessageId id, const FormatArgumentList& arguments = {});

// The message in the selected language, expanded but never converted: a part
// of another message, which GetMessageText converts whole.
std::string GetUnconvertedMessageText(MessageId id, const FormatArgumentList& arguments = {});

// The English text of a message, expanded but never converted.
std::string GetEnglishMessageText(MessageId id, const FormatArgumentList& arguments = {});

// The message and a line feed, to standard output.
void PrintInfo(MessageId id, const FormatArgumentList& arguments = {});
// "Error: " + message + line feed, to standard error.
void PrintError(MessageId id, const FormatArgumentList& arguments = {});
// "Warning: " + message + line feed, to standard error.
void PrintWarning(MessageId id, const FormatArgumentList& arguments = {});
// Two spaces + message + line feed, to standard error: the line after an
// error that says why it happened and what to do.
void PrintErrorDetail(MessageId id, const FormatArgumentList& arguments = {});

}  // namespace zep
