// Names as the layer receives them (names.cpp).
#pragma once

#include <limits.h>
#include <stddef.h>
#include <stdint.h>

// Every name the layer receives, with "\" taken as "/" and an alias at its
// start as the argument it stands for. A name may be a path of PATH_MAX
// bytes with the "\*.*" that the file search appends.
enum : size_t { PosixNameSize = PATH_MAX + 8 };
bool to_posix_name(const char *name, char *out); // false when it does not fit PosixNameSize
// The file spec's search and open (4Eh, 3Dh) take a name that exists exactly
// as given (an alias still standing for its argument) as that file, with its
// "\", wildcards or "nul"; any other as to_posix_name reads it, except that a
// folder before its last "\" that exists as given keeps its name.
enum class NameReading : uint8_t { Unfit, AsGiven, Translated };
NameReading read_file_name(const char *name, char *out);

// Aliases, for the command tail: at most one for each argument the tail
// tokenizer keeps, each of at most AliasSize bytes.
enum : size_t { AliasCount = 20, AliasSize = 3 };
void forget_aliases();
size_t make_alias(const char *name, char *alias); // its length; 0 when none is left
// Gives the aliases in the tail text their mark, once the text is complete.
void mark_aliases(char *text, size_t length);

// Standard input as the text: an alias that stands for "-", which then
// names it and no file (a file named "-" is "./-").
size_t make_standard_input_alias(char *alias);
bool names_standard_input(const char *posix_name);

bool holds_wildcard(const char *name);
bool names_null_device(const char *posix_name); // "nul" in any case, after any directory
