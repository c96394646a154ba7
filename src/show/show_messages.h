#pragma once
// What quimbelo-show says on its standard streams: the help, the version, and a failure on
// standard error in the form of the C library's error(), "quimbelo-show: BILD.ANS: No such
// file or directory".

namespace quimbelo {

// Each gives 0, or the errno of a failed write to standard output.
[[nodiscard]] int print_show_help();
[[nodiscard]] int print_show_version();

void print_message(const char* subject, const char* text);
// subject: what failed (a file, standard output); cause: an errno value.
void print_cause(const char* subject, int cause);

}  // namespace quimbelo
