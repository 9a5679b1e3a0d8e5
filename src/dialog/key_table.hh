#pragma once
// The key table: every key defined by the keyboard definition file
// QKBDEF12.TXT, by its 2-byte code, with its name (data item 1) and its
// default definition (data item 2). For each key the profile pool holds the
// key variable "Z" + name (type 4, number = the key code) whose value is the
// key's current definition.
//
// QKBDEF12.TXT, one key per line, three fields separated by blanks or
// commas:
//   X'003B'  PF01  1
//   X'0D1C'  ENTER 'PRIMITIVE ENTER'
// 1. the key code: a quoted string of exactly 2 bytes ('..', "..", with a C
//    or X before or after the quotes; X takes two hex digits per byte);
// 2. the key's name, 1 to 30 characters, ended by a blank, a comma or the
//    end of the line;
// 3. the default definition: a quoted string (C and X forms allowed) or a
//    single word, at most 300 characters; an unquoted number 1 to 12 stands
//    for function-key default n.
// Lines that do not fit are ignored.
//
// QDPFKS12.TXT (plain files only): line n (n = 1 to 12) is the default text
// of function key n; an empty or missing line leaves the built-in default.
#include <cstdint>
#include <string>
#include <string_view>

#include "dialog/tree.hh"
#include "foundation/cvs.hh"

namespace qved {

inline constexpr uint16_t kKeyNameMax = 30;
inline constexpr uint16_t kKeyDefinitionMax = 300;
inline constexpr uint16_t kKeyLineMax = 250;
inline constexpr int kFunctionKeyDefaults = 12;

// Function-key default n (1 to 12): the text read from QDPFKS12.TXT, or the
// built-in default (HELP, SPLIT, END, RETURN, RFIND, RCHANGE, UP, DOWN, SWAP,
// LEFT, RIGHT, CRETRIEV) when that entry is empty.
std::string FunctionKeyDefault(int n);
// Sets or clears (empty text) the file's entry n.
void SetFunctionKeyDefault(int n, std::string_view text);
void ClearFunctionKeyDefaults();

// One accepted line of the keyboard definition file.
struct KeyFileLine {
  uint16_t code = 0;
  std::string name;
  std::string definition;
};
// Parses a line; false when the line is ignored.
[[nodiscard]] bool KeyParseLine(std::string_view line, KeyFileLine* out);

// Start-up, phases 21 to 23: creates the key table (4000, 4000, 90, 92),
// reads QDPFKS12.TXT into the function-key defaults (phase 22), then
// QKBDEF12.TXT (phase 23) into the key table and the key
// variables of the current profile pool. Installs the key-definition lookup
// of the variable layer. False only when the key table could not be
// created; missing files leave the table (or the defaults) empty. Loading
// again starts a new table (`KeysUnload` first when the old one still
// exists).
[[nodiscard]] bool KeysLoad();
// The two phases on their own (the key table is created when needed).
void KeysLoadFunctionDefaults();  // phase 22
void KeysLoadDefinitions();       // phase 23

// Stores one key: in the key table and, when `profile_pool` is given, as its
// key variable. False on storage failure.
[[nodiscard]] bool KeyStore(const KeyFileLine& key, TreeHandle profile_pool);

// Destroys the key table (shutdown); the function-key defaults stay.
void KeysUnload();
// Forgets the key table without freeing it, after the memory manager was
// reset.
void KeysForgetTable();

TreeHandle KeyTable();

// The key's default definition (cut at the capacity of `definition`); false
// when the key is not in the key table.
[[nodiscard]] bool KeyDefinition(uint16_t code, Cvs* definition);
// The key's name; false when the key is not in the key table.
[[nodiscard]] bool KeyName(uint16_t code, std::string* name);

// The key code that `name` (a key's name, with or without the leading "Z")
// denotes through its key variable in the current profile pool.
[[nodiscard]] bool KeyCodeOfName(std::string_view name, uint16_t* code);

// The current definition of a key: the value of its key variable in the
// current profile pool; false when the key is not in the key table or has
// no key variable.
[[nodiscard]] bool KeyCurrentDefinition(uint16_t code, std::string* definition);

}  // namespace qved
