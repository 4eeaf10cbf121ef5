/*
 * Turns an error number into a sentence in the selected message language and prints it as a detail
 * line. The text comes from one table that holds errno values and the platform layer's own codes
 * side by side. A number the table lacks falls back to the C library's text, so the lookup has an
 * answer for any input, zero and negative numbers included.
 */
#include "messages/system_reason.h"

#include <cerrno>
#include <cstring>

#include "messages/message_catalogue.h"
#include "platform/output_set.h"

namespace zep {
namespace {

// Both languages sit in one row, so a new reason needs both texts. `error` is the search key: the
// first matching row wins, and a second row with the same number would not be reached.
struct Reason {
  int error;
  const char* english;
  const char* japanese;
};

// The reasons a file output meets in practice; others fall back to the C
// library's English text.
constexpr Reason kReasons[] = {
    {ENOSPC, "no space left on the device", "デバイスに空き領域がありません"},
    {EDQUOT, "the disk quota is used up", "ディスクの割り当て量を使い切りました"},
    {EFBIG, "the file would exceed the file size limit", "ファイルサイズの上限を超えます"},
    {EACCES, "permission denied", "アクセスが許可されていません"},
    {EPERM, "operation not permitted", "操作が許可されていません"},
    {EROFS, "the file system is read-only", "読み出し専用のファイルシステムです"},
    {ENAMETOOLONG, "the name is longer than the file system allows", "名前がファイルシステムの許す長さを超えています"},
    {ENOENT, "no such file or directory", "ファイルまたはディレクトリがありません"},
    {ENOTDIR, "a part of the path is not a directory", "パスの途中にディレクトリでないものがあります"},
    {EBUSY, "the file is busy (a mount point, or in use by the system)",
     "ファイルが使用中です（マウントポイントか，システムが使用中）"},
    {EXDEV, "the file is on another file system", "ファイルが別のファイルシステムにあります"},
    {EIO, "input/output error", "入出力エラーが発生しました"},
    {ELOOP, "too many levels of symbolic links", "シンボリックリンクの階層が深すぎます"},
    {EISDIR, "it is a directory", "ディレクトリです"},
    {ESPIPE, "the file cannot be written like a regular file", "通常のファイルのように書き込めないファイルです"},
    {ETXTBSY, "the file is a running program", "実行中のプログラムのファイルです"},
    {platform::kNotARegularFile, "it is not a regular file (a directory, a FIFO or a device)",
     "通常のファイルではありません（ディレクトリ，FIFO，デバイスなど）"},
    {platform::kOtherHardLinks,
     "its directory cannot be written, so it could only be changed in place, and it has other hard links that "
     "would change with it",
     "ディレクトリに書き込めないため上書きするしかありませんが，ほかのハードリンクも一緒に変わってしまいます"},
    {platform::kNoLock, "no lock for publishing can be taken: neither a lock file nor the directory can be locked",
     "出力の配置のためのロックを取得できません（ロックファイルもディレクトリもロックできません）"},
    {platform::kForeignLink,
     "it is a symbolic link of another user in a folder others may write, which the system would not follow either; "
     "remove the link or write to another folder",
     "ほかのユーザーが書き込めるフォルダにある，別のユーザーのシンボリックリンクです（システムもこのようなリンクは"
     "たどりません）．リンクを削除するか，別のフォルダに出力してください"},
    {platform::kJournalStuck, "a run's unfinished publishing could not be undone; run again to retry",
     "途中で止まった出力の配置を元に戻せませんでした．もう一度実行してください"},
};

}  // namespace

std::string SystemReasonText(int error) {
  const bool japanese = GetMessageLanguage() == platform::Language::Japanese;
  for (const Reason& reason : kReasons) {
    if (reason.error == error) return japanese ? reason.japanese : reason.english;
  }
  // The text is copied into a string at once, because a later strerror call may overwrite the
  // buffer it returns. Zero and negative numbers are not errno values and skip strerror.
  const std::string text = error > 0 ? std::strerror(error) : "unknown error";
  // In Japanese the number goes in front of the library's text: on Linux, EINVAL, which has no
  // row, starts with "システムエラー 22".
  return japanese ? "システムエラー " + std::to_string(error) + "（" + text + "）" : text;
}

void PrintSystemReason(int error) {
  // Zero has to be stopped here, since SystemReasonText(0) would give the "unknown error" fallback
  // instead of an empty text.
  if (error != 0) PrintErrorDetail(MessageId::SystemReason, {FormatArgument::String(SystemReasonText(error))});
}

}  // namespace zep
