// Network addresses and ports (groups 195, 196, 198, 199): the main unit's own LAN settings, its
// peers and servers, and the address and port of every terminal position. Addresses are entered
// as twelve digits (four octets of three) and ports as five; no two address settings may hold the
// same address. Twelve zeros, the show of an address that is not set, clear any address but the
// subnet mask. Handlers run on the engine's thread only.
#pragma once

#include <cstdint>

#include "engine/limits.h"

namespace z7 {

struct SystemData;
struct HandlerTables;

// Address slots, each four octets (0.0.0.0 = no address), and the commands that reach them.
enum NetworkAddressSlot : int {
  kUnitAddressSlot = 0,       // "9400" field 0-4: LAN address, subnet mask, default gateway and
                              // two name servers (3 and 4 may be cleared with a single "0")
  kSubnetMaskSlot = 1,        // the one slot that holds no address of its own
  kServerAddressSlot = 5,     // "9405", "9414", "9464", "9470", one each
  kPeerAddressSlot = 9,       // "9412" field 1-8: the peer main units
  kRemoteAddressSlot = 17,    // "9420" field 01-37 (shown also by "9407"); entries 11-37 are the
                              // list of 27 further addresses whose ports "9452" keeps
  kTerminalAddressSlot = 54,  // "9600": one per terminal position 1-252
  kPoolStartSlot = 306,       // "9433": first address of the address pool (its size beside it)
  kLocalAddressSlot = 307,    // "9435" field 01-20
  kGroupAddressSlot = 327,    // "9437": the group (multicast) address
  kNetworkAddressSlots = 328,
};

// Port slots, 16 bits each.
enum NetworkPortSlot : int {
  kUnitPortSlot = 0,       // "9402" (8080 after initialisation), "9404", "9406", "9415",
                           // "9431", "9460", "9465", "9471", one each
  kPeerPortSlot = 8,       // "9413" field 1-8
  kTerminalPortSlot = 16,  // "9421": one per terminal position 1-252
  kChannelPortSlot = 268,  // "9432" field 01-60
  kRemotePortSlot = 328,   // "9452" field 11-37: the ports of remote addresses 11-37
  kNetworkPortSlots = 355,
};

// Storage of these groups inside SystemData.
struct NetworkStore {
  uint8_t addresses[kNetworkAddressSlots][4];
  uint16_t ports[kNetworkPortSlots];
  uint8_t terminal_address_modes[kPositions];  // "9401" (0-3), by position
  uint8_t terminal_link_modes[kPositions];  // "9419" (0-3, set for extension ranges), by position
  uint8_t pool_size;                        // "9433" second field, 0-253
};

void RegisterNetworkGroups(HandlerTables& tables);
// Factory defaults: the main unit at 192.168.1.10 in 192.168.1.0/24 (mask 255.255.255.0,
// gateway 192.168.1.1), peers 1-8 at 192.168.1.11-18, port 8080 on "9402"; all else zero.
void InitialiseNetworkGroups(SystemData& data);

}  // namespace z7
