// The per-entity rows of commands "601" (three values, group 189) and "619" (digit strings in
// slots, group 191), kept in SystemData::entity_rows, row a for entity 01-15, which the memory
// items also read:
//   601  byte 0 low nibble: the first value 1-12 (the high nibble is left alone); byte 1 and
//        byte 176: the second and third values 1-14, 0 where the field was left empty
//   619  bytes 2 + 12(b - 1) .. 13 + 12(b - 1): the slot of second field b (1-14), packed
//        digits; third field 1 keeps its 1-12 digits in bytes 0-5 of the slot, 2 in bytes 6-11
#pragma once

namespace z7 {

struct SystemData;
struct HandlerTables;

void RegisterEntityRowGroups(HandlerTables& tables);
// Factory defaults, written by SystemInitialise into the cleared image: first value 7 in every
// row of 601, and "0" in both halves of every slot of 619.
void InitialiseEntityRowGroups(SystemData& data);

}  // namespace z7
