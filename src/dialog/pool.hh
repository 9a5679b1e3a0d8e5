#pragma once
// Variable pools: keyed tables whose key is the variable name, data item 1
// the value and data item 2 the attribute record (or null). Three kinds:
// the profile pool of the session, the shared pool of a logical screen and
// the function pool of a running dialog. The current pool of each kind is a
// process-wide handle; the logical screens switch the shared and function
// pools when the active screen area changes.
#include <cstdint>
#include <string_view>

#include "dialog/tree.hh"

namespace qved {

enum class PoolKind : uint8_t {
  kFunction = 0,
  kShared = 1,
  kProfile = 2,
};

// Storage parameters given to TreeCreate for each kind.
struct PoolParameters {
  uint16_t initial_size;
  uint16_t growth;
  uint16_t node_usage;
  uint16_t data_usage;
};
PoolParameters PoolParametersOf(PoolKind kind);

// Creates an empty pool of `kind` (not made current); null on failure.
[[nodiscard]] TreeHandle PoolCreate(PoolKind kind);

// Destroys a pool; a current pool slot that holds it becomes empty.
void PoolDestroy(TreeHandle pool);

// The current pool of a kind (null when there is none) and its switch.
TreeHandle CurrentPool(PoolKind kind);
void SetCurrentPool(PoolKind kind, TreeHandle pool);

// Loads the variable file `file_name` into `pool` (see variable_file.hh for
// the lines accepted). An entry that already has an attribute keeps it; a
// type-2 variable is stored through its setter. Returns 1 when the file was
// found, 0 when not (nothing changes then).
int PoolLoad(TreeHandle pool, std::string_view file_name, bool library_first);

// Creates a shared pool for a new logical screen and loads QVEDISHR.VP into
// it, library first. Null on failure.
[[nodiscard]] TreeHandle PoolCreateShared();

}  // namespace qved
