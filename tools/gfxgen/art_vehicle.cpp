#include "tools/gfxgen/art_vehicle.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "tools/gfxgen/art_canvas.h"
#include "tools/gfxgen/art_scene.h"

namespace {

// File flag bits used here: bit 15 marks a vehicle that drives itself; the
// alternate sides (pantographs down, doors open) and the long set.
const u32 kPowered = 1u << 15, kAlt = GFX_VF_EXTRA_1 | GFX_VF_EXTRA_2, kLong = GFX_VF_DOUBLE;

const u32 kBlackish = Cnv_Rgb(34, 34, 36), kWheel = Cnv_Rgb(48, 46, 46), kWindow = Cnv_Rgb(150, 190, 214),
          kWindowDark = Cnv_Rgb(60, 78, 96), kBuffer = Cnv_Rgb(70, 70, 72), kLight = Cnv_Rgb(255, 244, 190),
          kBrass = Cnv_Rgb(214, 170, 70);

AvhVehicle V(int index, int kind, int length, int a, int b, u32 body, u32 trim, u32 roof, const char* name,
             u32 flags = 0) {
  AvhVehicle v;
  memset(&v, 0, sizeof v);
  v.index = u8(index);
  v.kind = kind;
  v.length = u16(length);
  v.a = u16(a);
  v.b = u16(b);
  v.c = u16(a);
  v.flags = flags;
  v.body = body;
  v.trim = trim;
  v.roof = roof;
  v.name = name;
  return v;
}

// The drawing of its kind the vehicle takes (AvhVehicle::style).
AvhVehicle Styled(AvhVehicle v, int style) {
  v.style = u8(style);
  return v;
}

// An exhaust source: `position` pixels behind the vehicle's front (side 1
// has its front at x = L, so x = L - 1 - position), `length` pixels long,
// the particles starting about five rows above `height`.
AvhVehicle WithSmoke(AvhVehicle v, int position, int height, int length) {
  v.markers[v.markerCount++] = GfxVehicleMarker{u16(position), u16(height), u16(length)};
  return v;
}

// The source bits of a set: where the vehicle-set choice offers it.
enum : u32 {
  kSteam = 0x1, kElectric = 0x2, kDiesel = 0x4, kRailcars = 0x8, kRailBuses = 0x10, kMultipleUnits = 0x20,
  kService = 0x40, kCoaches = 0x80, kTank = 0x100, kGoods = 0x200, kTrams = 0x400, kRoad = 0x800
};

std::vector<AvhSet> BuildCatalogue() {
  std::vector<AvhSet> sets;
  // Each set's texts are a block of the language texts from 40000 on, in the
  // order the sets are added here: its name, then five texts per vehicle.
  auto add = [&](u16 number, u32 sources, const char* name, std::initializer_list<AvhVehicle> vs) {
    AvhSet s;
    memset(&s, 0, sizeof s);
    s.number = number;
    s.textNumber = AVH_FIRST_SET_TEXT + AVH_SET_TEXTS * u32(sets.size());
    s.sources = sources;
    s.name = name;
    for (const AvhVehicle& v : vs) s.vehicles[s.count++] = v;
    sets.push_back(s);
  };
  const u32 green = Cnv_Rgb(46, 100, 64), red = Cnv_Rgb(150, 40, 36), cream = Cnv_Rgb(232, 220, 180),
            blue = Cnv_Rgb(40, 70, 140), brown = Cnv_Rgb(120, 70, 44), grey = Cnv_Rgb(110, 112, 116),
            roofGrey = Cnv_Rgb(86, 88, 92), black = Cnv_Rgb(40, 40, 44), yellow = Cnv_Rgb(236, 184, 30),
            white = Cnv_Rgb(236, 236, 232), orange = Cnv_Rgb(220, 110, 30), silver = Cnv_Rgb(176, 180, 184);
  add(6256, kRailcars, "Regional railcar", {
      V(0, AVH_RAILCAR, 72, 11, 11, red, cream, roofGrey, "Railcar", kPowered | kAlt),
      V(1, AVH_CONTROL_CAR, 72, 11, 11, red, cream, roofGrey, "Railcar trailer", kAlt)});
  add(20001, kRoad, "Buses", {
      V(0, AVH_BUS, 48, 10, 10, yellow, white, Cnv_Rgb(220, 220, 214), "City bus", kPowered | kAlt),
      V(1, AVH_BUS, 48, 10, 10, Cnv_Rgb(60, 120, 190), white, Cnv_Rgb(220, 220, 214), "Coach", kPowered | kAlt)});
  add(20010, kMultipleUnits, "Electric multiple unit", {
      V(0, AVH_EMU_HEAD, 88, 14, 11, white, Cnv_Rgb(200, 30, 40), Cnv_Rgb(150, 150, 156), "Driving car", kPowered | kAlt | kLong),
      V(1, AVH_EMU_MIDDLE, 84, 14, 11, white, Cnv_Rgb(200, 30, 40), Cnv_Rgb(150, 150, 156), "Middle car", kPowered | kAlt)});
  add(20020, kTrams, "Trams", {
      V(0, AVH_TRAM_HEAD, 56, 14, 10, Cnv_Rgb(210, 40, 40), cream, Cnv_Rgb(200, 200, 200), "Tram front section", kPowered | kAlt),
      V(1, AVH_TRAM_MIDDLE, 40, 14, 10, Cnv_Rgb(210, 40, 40), cream, Cnv_Rgb(200, 200, 200), "Tram middle section", kAlt),
      V(2, AVH_TRAM_CLASSIC, 48, 14, 10, cream, Cnv_Rgb(180, 40, 36), Cnv_Rgb(120, 120, 120), "Classic tram", kPowered | kAlt),
      V(3, AVH_TRAM_CLASSIC, 44, 14, 10, cream, Cnv_Rgb(40, 90, 60), Cnv_Rgb(120, 120, 120), "Classic tram trailer", kAlt)});
  add(40310, kGoods, "Freight wagons", {
      V(0, AVH_BOX, 48, 10, 11, brown, Cnv_Rgb(90, 52, 34), roofGrey, "Box wagon"),
      V(1, AVH_TANK, 44, 10, 11, black, silver, black, "Tank wagon"),
      V(2, AVH_FLAT, 48, 8, 11, Cnv_Rgb(80, 70, 64), Cnv_Rgb(170, 120, 70), grey, "Flat wagon with timber"),
      V(3, AVH_HOPPER, 40, 10, 11, Cnv_Rgb(70, 74, 80), Cnv_Rgb(40, 40, 40), grey, "Hopper wagon with coal"),
      V(4, AVH_OPEN, 40, 9, 11, Cnv_Rgb(100, 84, 60), Cnv_Rgb(70, 56, 40), grey, "Open wagon"),
      V(5, AVH_INSULATED, 48, 10, 11, white, Cnv_Rgb(40, 100, 170), roofGrey, "Refrigerator wagon"),
      V(6, AVH_TANK, 44, 10, 11, silver, Cnv_Rgb(220, 120, 30), silver, "Chemical tank wagon"),
      V(7, AVH_BRAKE_VAN, 32, 10, 11, Cnv_Rgb(140, 50, 40), cream, roofGrey, "Brake van")});
  add(40320, kCoaches, "Passenger coaches", {
      V(0, AVH_COACH, 96, 11, 11, green, cream, roofGrey, "Coach second class", kAlt | kLong),
      V(1, AVH_COACH, 96, 11, 11, green, yellow, roofGrey, "Coach first class", kAlt | kLong),
      V(2, AVH_COACH, 96, 11, 11, red, cream, roofGrey, "Dining car", kAlt | kLong),
      V(3, AVH_BAGGAGE, 80, 11, 11, green, cream, roofGrey, "Baggage car"),
      V(4, AVH_COACH, 96, 11, 11, blue, cream, roofGrey, "Sleeping car", kAlt | kLong)});
  add(40321, kSteam, "Steam locomotives", {
      WithSmoke(Styled(V(0, AVH_STEAM, 64, 12, 11, black, red, black, "Goods steam locomotive", kPowered), 2), 3, 12, 3),
      V(1, AVH_TENDER, 40, 11, 11, black, red, black, "Tender"),
      WithSmoke(Styled(V(2, AVH_TANK_LOCO, 48, 12, 11, black, red, black, "Tank locomotive", kPowered), 1), 3, 12, 3),
      WithSmoke(Styled(V(3, AVH_STEAM, 80, 12, 11, green, Cnv_Rgb(200, 160, 60), black, "Express steam locomotive", kPowered), 21), 3, 12, 3),
      Styled(V(4, AVH_TENDER, 48, 11, 11, green, Cnv_Rgb(200, 160, 60), black, "Express tender"), 1)});
  add(40510, kDiesel, "Diesel locomotives", {
      WithSmoke(V(0, AVH_DIESEL_HOOD, 64, 12, 11, yellow, black, roofGrey, "Road diesel", kPowered), 48, 10, 2),
      WithSmoke(V(1, AVH_DIESEL_CAB, 72, 12, 11, blue, white, roofGrey, "Mainline diesel", kPowered), 36, 12, 2),
      WithSmoke(V(2, AVH_SHUNTER, 40, 11, 11, orange, black, roofGrey, "Shunting diesel", kPowered), 10, 9, 2)});
  add(40740, kElectric | kCoaches, "Electric trains", {
      V(0, AVH_ELECTRIC, 64, 14, 11, Cnv_Rgb(190, 36, 36), white, Cnv_Rgb(120, 124, 128), "Electric locomotive", kPowered | kAlt),
      V(1, AVH_ELECTRIC, 72, 14, 11, Cnv_Rgb(40, 110, 80), Cnv_Rgb(230, 200, 60), Cnv_Rgb(120, 124, 128), "Heavy electric locomotive", kPowered | kAlt),
      V(2, AVH_COACH, 104, 11, 11, white, Cnv_Rgb(190, 36, 36), Cnv_Rgb(150, 150, 156), "Intercity coach", kAlt | kLong),
      V(3, AVH_COACH, 104, 11, 11, white, Cnv_Rgb(230, 200, 60), Cnv_Rgb(150, 150, 156), "Intercity coach first class", kAlt | kLong),
      V(4, AVH_CONTROL_CAR, 104, 11, 11, white, Cnv_Rgb(190, 36, 36), Cnv_Rgb(150, 150, 156), "Intercity control car", kAlt | kLong)});
  // The wider catalogue: engines of every era and traction, coaches of every
  // service, freight wagons whose loads show, railcars, multiple units,
  // trams and buses.
  const u32 darkBlue = Cnv_Rgb(30, 44, 96), maroon = Cnv_Rgb(110, 30, 36), olive = Cnv_Rgb(96, 100, 56),
            teal = Cnv_Rgb(30, 120, 120), rust = Cnv_Rgb(140, 70, 40), lime = Cnv_Rgb(150, 190, 60),
            beige = Cnv_Rgb(210, 196, 160), purple = Cnv_Rgb(110, 60, 130), sky = Cnv_Rgb(90, 150, 210),
            dgreen = Cnv_Rgb(30, 76, 48), gold = Cnv_Rgb(200, 160, 60), steel = Cnv_Rgb(150, 156, 164);
  auto steam = [](AvhVehicle v) { return WithSmoke(v, 3, 12, 3); };
  auto diesel = [](AvhVehicle v, int at) { return WithSmoke(v, at, 10, 2); };
  add(6257, kRailcars, "Small diesel railcars", {
      diesel(V(0, AVH_RAILCAR, 56, 11, 11, red, beige, roofGrey, "Single railcar", kPowered | kAlt), 20),
      diesel(V(1, AVH_RAILCAR, 56, 11, 11, yellow, grey, roofGrey, "Branch railcar", kPowered | kAlt), 20),
      V(2, AVH_CONTROL_CAR, 56, 11, 11, red, beige, roofGrey, "Railcar trailer", kAlt),
      diesel(Styled(V(3, AVH_RAILCAR, 48, 11, 11, Cnv_Rgb(200, 60, 40), Cnv_Rgb(240, 230, 200), roofGrey, "Rail bus", kPowered | kAlt), 2), 16),
      Styled(V(4, AVH_CONTROL_CAR, 48, 11, 11, Cnv_Rgb(200, 60, 40), Cnv_Rgb(240, 230, 200), roofGrey, "Rail bus trailer", kAlt), 2)});
  add(6258, kRailcars, "Long diesel railcars", {
      diesel(Styled(V(0, AVH_RAILCAR, 88, 11, 11, teal, white, silver, "Regional diesel unit", kPowered | kAlt | kLong), 1), 40),
      Styled(V(1, AVH_CONTROL_CAR, 88, 11, 11, teal, white, silver, "Regional diesel unit, driving trailer", kAlt | kLong), 1),
      diesel(V(2, AVH_RAILCAR, 80, 11, 11, white, lime, silver, "Diesel unit", kPowered | kAlt | kLong), 36),
      V(3, AVH_COACH, 80, 11, 11, white, lime, silver, "Diesel unit, middle car", kAlt | kLong)});
  add(20002, kRoad, "More buses", {
      V(0, AVH_BUS, 48, 10, 10, red, white, Cnv_Rgb(220, 220, 214), "Red city bus", kPowered | kAlt),
      V(1, AVH_BUS, 48, 10, 10, green, cream, Cnv_Rgb(220, 220, 214), "Country bus", kPowered | kAlt),
      V(2, AVH_BUS, 56, 10, 10, white, sky, Cnv_Rgb(220, 220, 214), "Long coach", kPowered | kAlt),
      V(3, AVH_BUS, 40, 10, 10, orange, white, Cnv_Rgb(220, 220, 214), "Minibus", kPowered | kAlt)});
  add(20011, kMultipleUnits, "Short electric units", {
      V(0, AVH_EMU_HEAD, 80, 14, 11, sky, white, silver, "Suburban unit, driving car", kPowered | kAlt | kLong),
      V(1, AVH_EMU_MIDDLE, 76, 14, 11, sky, white, silver, "Suburban unit, middle car", kPowered | kAlt),
      V(2, AVH_EMU_HEAD, 72, 14, 11, yellow, grey, silver, "City unit, driving car", kPowered | kAlt | kLong),
      V(3, AVH_EMU_MIDDLE, 68, 14, 11, yellow, grey, silver, "City unit, middle car", kPowered | kAlt)});
  add(20012, kMultipleUnits, "Intercity electric units", {
      Styled(V(0, AVH_EMU_HEAD, 104, 14, 11, white, darkBlue, silver, "Fast unit, driving car", kPowered | kAlt | kLong), 1),
      V(1, AVH_EMU_MIDDLE, 104, 14, 11, white, darkBlue, silver, "Fast unit, middle car", kPowered | kAlt | kLong),
      V(2, AVH_EMU_MIDDLE, 104, 14, 11, white, gold, silver, "Fast unit, first class", kPowered | kAlt | kLong),
      Styled(V(3, AVH_EMU_HEAD, 104, 14, 11, silver, red, Cnv_Rgb(120, 124, 128), "Silver unit, driving car", kPowered | kAlt | kLong), 1),
      V(4, AVH_EMU_MIDDLE, 104, 14, 11, silver, red, Cnv_Rgb(120, 124, 128), "Silver unit, middle car", kPowered | kAlt | kLong)});
  add(20021, kTrams, "Modern trams", {
      V(0, AVH_TRAM_HEAD, 56, 14, 10, green, white, Cnv_Rgb(200, 200, 200), "Green tram front", kPowered | kAlt),
      V(1, AVH_TRAM_MIDDLE, 40, 14, 10, green, white, Cnv_Rgb(200, 200, 200), "Green tram middle", kAlt),
      V(2, AVH_TRAM_HEAD, 56, 14, 10, blue, yellow, Cnv_Rgb(200, 200, 200), "Blue tram front", kPowered | kAlt),
      V(3, AVH_TRAM_MIDDLE, 40, 14, 10, blue, yellow, Cnv_Rgb(200, 200, 200), "Blue tram middle", kAlt),
      V(4, AVH_TRAM_HEAD, 48, 14, 10, white, orange, Cnv_Rgb(200, 200, 200), "Short tram", kPowered | kAlt)});
  add(20022, kTrams, "Old trams", {
      V(0, AVH_TRAM_CLASSIC, 44, 14, 10, yellow, maroon, Cnv_Rgb(120, 120, 120), "Yellow motor tram", kPowered | kAlt),
      V(1, AVH_TRAM_CLASSIC, 40, 14, 10, yellow, maroon, Cnv_Rgb(120, 120, 120), "Yellow trailer", kAlt),
      Styled(V(2, AVH_TRAM_CLASSIC, 44, 14, 10, blue, cream, Cnv_Rgb(120, 120, 120), "Blue motor tram", kPowered | kAlt), 1),
      Styled(V(3, AVH_TRAM_CLASSIC, 40, 14, 10, blue, cream, Cnv_Rgb(120, 120, 120), "Blue trailer", kAlt), 1)});
  add(40311, kGoods, "Container wagons", {
      V(0, AVH_CONTAINER, 64, 10, 11, blue, orange, grey, "Container wagon, two boxes"),
      V(1, AVH_CONTAINER, 80, 10, 11, Cnv_Rgb(40, 120, 60), maroon, grey, "Long container wagon"),
      V(2, AVH_CONTAINER, 44, 10, 11, white, white, grey, "Short container wagon"),
      Styled(V(3, AVH_CONTAINER, 64, 10, 11, maroon, Cnv_Rgb(200, 200, 200), grey, "Container wagon, mixed boxes"), 1),
      V(4, AVH_CONTAINER, 80, 10, 11, yellow, sky, grey, "Long container wagon, bright boxes")});
  add(40312, kGoods, "Car carriers", {
      V(0, AVH_CAR_CARRIER, 96, 11, 11, Cnv_Rgb(90, 100, 110), grey, grey, "Double-deck car carrier", kLong),
      V(1, AVH_CAR_CARRIER, 64, 11, 11, Cnv_Rgb(120, 60, 50), grey, grey, "Short car carrier"),
      V(2, AVH_CAR_CARRIER, 80, 11, 11, Cnv_Rgb(60, 80, 120), grey, grey, "Car carrier"),
      Styled(V(3, AVH_CAR_CARRIER, 96, 11, 11, Cnv_Rgb(200, 200, 196), grey, grey, "White car carrier", kLong), 1),
      V(4, AVH_CAR_CARRIER, 72, 11, 11, Cnv_Rgb(60, 110, 70), grey, grey, "Green car carrier")});
  add(40313, kGoods, "Coal and ore wagons", {
      V(0, AVH_HOPPER, 40, 10, 11, rust, Cnv_Rgb(30, 30, 30), grey, "Coal hopper, rusty"),
      V(1, AVH_HOPPER, 48, 10, 11, Cnv_Rgb(50, 54, 60), Cnv_Rgb(120, 70, 50), grey, "Ore hopper"),
      Styled(V(2, AVH_OPEN, 48, 9, 11, Cnv_Rgb(70, 90, 70), Cnv_Rgb(40, 52, 40), grey, "Long open wagon"), 1),
      V(3, AVH_OPEN, 32, 9, 11, brown, Cnv_Rgb(80, 50, 30), grey, "Short open wagon"),
      V(4, AVH_HOPPER, 40, 10, 11, Cnv_Rgb(150, 140, 120), Cnv_Rgb(200, 190, 170), grey, "Ballast hopper")});
  add(40314, kTank, "Tank wagons", {
      V(0, AVH_TANK, 44, 10, 11, yellow, black, black, "Gas tank wagon"),
      V(1, AVH_TANK, 48, 10, 11, white, red, white, "Milk tank wagon"),
      V(2, AVH_TANK, 40, 10, 11, Cnv_Rgb(60, 110, 70), white, Cnv_Rgb(60, 110, 70), "Oil tank wagon, green"),
      Styled(V(3, AVH_TANK, 56, 10, 11, silver, blue, silver, "Long tank wagon"), 1),
      V(4, AVH_TANK, 36, 10, 11, black, yellow, black, "Short tar wagon")});
  add(40315, kGoods, "Timber and steel wagons", {
      V(0, AVH_FLAT, 56, 8, 11, Cnv_Rgb(80, 70, 64), Cnv_Rgb(190, 140, 90), grey, "Long timber wagon"),
      V(1, AVH_FLAT, 40, 8, 11, Cnv_Rgb(80, 70, 64), Cnv_Rgb(150, 100, 60), grey, "Short timber wagon"),
      V(2, AVH_STAKE, 48, 9, 11, Cnv_Rgb(70, 66, 62), steel, grey, "Coil wagon"),
      V(3, AVH_STAKE, 64, 9, 11, Cnv_Rgb(100, 60, 40), Cnv_Rgb(176, 150, 120), grey, "Long coil wagon")});
  add(40316, kGoods, "Covered wagons", {
      Styled(V(0, AVH_BOX, 40, 10, 11, maroon, Cnv_Rgb(70, 20, 24), roofGrey, "Short box wagon"), 1),
      V(1, AVH_BOX, 56, 10, 11, Cnv_Rgb(60, 80, 120), Cnv_Rgb(30, 40, 70), roofGrey, "Long box wagon"),
      V(2, AVH_INSULATED, 48, 10, 11, Cnv_Rgb(236, 236, 232), Cnv_Rgb(200, 60, 40), roofGrey, "Beer wagon"),
      V(3, AVH_GRAIN, 48, 11, 11, beige, Cnv_Rgb(120, 90, 50), Cnv_Rgb(170, 160, 130), "Grain hopper"),
      V(4, AVH_GRAIN, 56, 11, 11, Cnv_Rgb(170, 176, 180), Cnv_Rgb(40, 80, 140), Cnv_Rgb(140, 146, 150), "Cement hopper")});
  add(40317, kService, "Brake vans", {
      Styled(V(0, AVH_BRAKE_VAN, 32, 10, 11, brown, cream, roofGrey, "Wooden brake van"), 1),
      V(1, AVH_BRAKE_VAN, 36, 10, 11, Cnv_Rgb(40, 70, 120), cream, roofGrey, "Steel brake van"),
      V(2, AVH_BRAKE_VAN, 32, 10, 11, red, yellow, roofGrey, "Red brake van")});
  add(40322, kSteam, "Early steam locomotives", {
      steam(Styled(V(0, AVH_TANK_LOCO, 40, 12, 11, dgreen, gold, black, "Small tank engine", kPowered), 4)),
      steam(Styled(V(1, AVH_TANK_LOCO, 44, 12, 11, maroon, gold, black, "Tank engine, maroon", kPowered), 9)),
      steam(Styled(V(2, AVH_STEAM, 56, 12, 11, olive, gold, black, "Light goods engine", kPowered), 8)),
      V(3, AVH_TENDER, 32, 11, 11, olive, gold, black, "Small tender"),
      steam(V(4, AVH_TANK_LOCO, 36, 12, 11, black, red, black, "Works tank engine", kPowered))});
  add(40323, kSteam, "Express steam locomotives", {
      steam(Styled(V(0, AVH_STEAM, 88, 12, 11, darkBlue, gold, black, "Blue express engine", kPowered), 22)),
      Styled(V(1, AVH_TENDER, 56, 11, 11, darkBlue, gold, black, "Blue express tender"), 1),
      steam(Styled(V(2, AVH_STEAM, 88, 12, 11, maroon, gold, black, "Red express engine", kPowered), 25)),
      Styled(V(3, AVH_TENDER, 56, 11, 11, maroon, gold, black, "Red express tender"), 1),
      steam(Styled(V(4, AVH_STEAM, 80, 12, 11, dgreen, gold, black, "Green express engine", kPowered), 13)),
      V(5, AVH_TENDER, 48, 11, 11, dgreen, gold, black, "Green express tender")});
  add(40324, kSteam, "Heavy goods steam", {
      steam(Styled(V(0, AVH_STEAM, 80, 12, 11, black, red, black, "Heavy goods engine", kPowered), 19)),
      Styled(V(1, AVH_TENDER, 48, 11, 11, black, red, black, "Heavy tender"), 1),
      steam(Styled(V(2, AVH_TANK_LOCO, 56, 12, 11, black, red, black, "Heavy tank engine", kPowered), 10)),
      steam(Styled(V(3, AVH_STEAM, 72, 12, 11, Cnv_Rgb(60, 60, 64), white, black, "Grey goods engine", kPowered), 6)),
      V(4, AVH_TENDER, 44, 11, 11, Cnv_Rgb(60, 60, 64), white, black, "Grey tender")});
  add(40330, kCoaches, "Regional coaches", {
      V(0, AVH_COACH, 88, 11, 11, green, cream, roofGrey, "Regional coach", kAlt | kLong),
      V(1, AVH_CONTROL_CAR, 88, 11, 11, green, cream, roofGrey, "Regional driving trailer", kAlt | kLong),
      V(2, AVH_COACH, 88, 11, 11, red, white, roofGrey, "Red regional coach", kAlt | kLong),
      V(3, AVH_CONTROL_CAR, 88, 11, 11, red, white, roofGrey, "Red driving trailer", kAlt | kLong),
      V(4, AVH_BAGGAGE, 72, 11, 11, red, white, roofGrey, "Red baggage car")});
  add(40331, kCoaches, "Blue intercity coaches", {
      V(0, AVH_COACH, 104, 11, 11, darkBlue, white, silver, "Blue intercity coach", kAlt | kLong),
      V(1, AVH_COACH, 104, 11, 11, darkBlue, gold, silver, "Blue intercity first class", kAlt | kLong),
      V(2, AVH_COACH, 104, 11, 11, maroon, white, silver, "Restaurant car", kAlt | kLong),
      V(3, AVH_BAGGAGE, 88, 11, 11, darkBlue, white, silver, "Blue luggage van")});
  add(40332, kCoaches, "Night trains", {
      V(0, AVH_COACH, 104, 11, 11, darkBlue, gold, roofGrey, "Sleeping car", kAlt | kLong),
      Styled(V(1, AVH_COACH, 104, 11, 11, purple, white, roofGrey, "Couchette car", kAlt | kLong), 2),
      Styled(V(2, AVH_COACH, 96, 11, 11, Cnv_Rgb(60, 50, 90), silver, roofGrey, "Night coach", kAlt | kLong), 2),
      Styled(V(3, AVH_BAGGAGE, 80, 11, 11, darkBlue, gold, roofGrey, "Car-carrier van"), 2)});
  add(40333, kCoaches, "Old wooden coaches", {
      Styled(V(0, AVH_COACH, 64, 11, 11, brown, Cnv_Rgb(200, 170, 110), roofGrey, "Wooden coach", kAlt), 1),
      Styled(V(1, AVH_COACH, 64, 11, 11, olive, Cnv_Rgb(200, 170, 110), roofGrey, "Wooden coach, olive", kAlt), 1),
      Styled(V(2, AVH_COACH, 56, 11, 11, maroon, gold, roofGrey, "Short wooden coach", kAlt), 1),
      Styled(V(3, AVH_BAGGAGE, 48, 11, 11, brown, Cnv_Rgb(200, 170, 110), roofGrey, "Wooden baggage van"), 1)});
  add(40511, kDiesel, "Diesel shunters", {
      diesel(V(0, AVH_SHUNTER, 36, 11, 11, red, white, roofGrey, "Red shunter", kPowered), 10),
      diesel(Styled(V(1, AVH_SHUNTER, 44, 11, 11, yellow, black, roofGrey, "Yellow shunter", kPowered), 2), 12),
      diesel(Styled(V(2, AVH_SHUNTER, 40, 11, 11, dgreen, yellow, roofGrey, "Green shunter", kPowered), 1), 10),
      diesel(Styled(V(3, AVH_DIESEL_HOOD, 56, 12, 11, blue, yellow, roofGrey, "Yard diesel", kPowered), 1), 40)});
  add(40512, kDiesel, "Main-line diesels", {
      diesel(Styled(V(0, AVH_DIESEL_CAB, 76, 12, 11, red, white, roofGrey, "Red main-line diesel", kPowered), 1), 38),
      diesel(V(1, AVH_DIESEL_CAB, 80, 12, 11, dgreen, yellow, roofGrey, "Green main-line diesel", kPowered), 40),
      diesel(V(2, AVH_DIESEL_HOOD, 68, 12, 11, darkBlue, white, roofGrey, "Freight diesel", kPowered), 50),
      diesel(V(3, AVH_DIESEL_CAB, 72, 12, 11, grey, yellow, roofGrey, "Grey main-line diesel", kPowered), 36),
      diesel(Styled(V(4, AVH_DIESEL_HOOD, 64, 12, 11, orange, darkBlue, roofGrey, "Orange road diesel", kPowered), 2), 48)});
  add(40741, kElectric, "Electric locomotives", {
      V(0, AVH_ELECTRIC, 64, 14, 11, blue, white, Cnv_Rgb(120, 124, 128), "Blue electric", kPowered | kAlt),
      V(1, AVH_ELECTRIC, 68, 14, 11, dgreen, yellow, Cnv_Rgb(120, 124, 128), "Green electric", kPowered | kAlt),
      Styled(V(2, AVH_ELECTRIC, 72, 14, 11, silver, red, Cnv_Rgb(110, 114, 118), "Silver electric", kPowered | kAlt), 2),
      V(3, AVH_ELECTRIC, 60, 14, 11, orange, grey, Cnv_Rgb(120, 124, 128), "Orange electric", kPowered | kAlt)});
  add(40742, kElectric, "Electric freight locomotives", {
      Styled(V(0, AVH_ELECTRIC, 80, 14, 11, brown, gold, Cnv_Rgb(110, 110, 110), "Heavy brown electric", kPowered | kAlt), 2),
      V(1, AVH_ELECTRIC, 76, 14, 11, Cnv_Rgb(60, 60, 66), yellow, Cnv_Rgb(120, 124, 128), "Grey freight electric", kPowered | kAlt),
      V(2, AVH_ELECTRIC, 72, 14, 11, teal, white, Cnv_Rgb(120, 124, 128), "Teal freight electric", kPowered | kAlt),
      Styled(V(3, AVH_ELECTRIC, 88, 14, 11, Cnv_Rgb(40, 60, 50), lime, Cnv_Rgb(110, 110, 110), "Twin-section electric", kPowered | kAlt), 3),
      V(4, AVH_ELECTRIC, 56, 14, 11, red, white, Cnv_Rgb(120, 124, 128), "Shunting electric", kPowered | kAlt)});
  // Engines and cars of their own drawing: branch-line tank engines and
  // mixed-traffic engines of every wheel arrangement, coaches of the wooden
  // and the steel era, streamlined diesels and electrics, freight of the
  // older kind, heritage trams and rail buses.
  auto st = [&](AvhVehicle v, int style) { return steam(Styled(v, style)); };
  add(40325, kSteam, "Branch line tank engines", {
      st(V(0, AVH_TANK_LOCO, 40, 12, 11, Cnv_Rgb(40, 90, 140), gold, black, "Blue saddle tank", kPowered), 5),
      st(V(1, AVH_TANK_LOCO, 48, 12, 11, dgreen, gold, black, "Six-coupled side tank", kPowered), 17),
      st(V(2, AVH_TANK_LOCO, 56, 12, 11, maroon, gold, black, "Large side tank", kPowered), 3),
      st(V(3, AVH_TANK_LOCO, 44, 12, 11, olive, white, black, "Saddle tank, two domes", kPowered), 12),
      st(V(4, AVH_TANK_LOCO, 52, 12, 11, black, gold, black, "Radial tank", kPowered), 25),
      st(V(5, AVH_TANK_LOCO, 60, 12, 11, Cnv_Rgb(70, 70, 74), red, black, "Heavy radial tank", kPowered), 19)});
  add(40326, kSteam, "Mixed traffic steam", {
      st(V(0, AVH_STEAM, 64, 12, 11, black, Cnv_Rgb(200, 60, 40), black, "Mixed traffic engine", kPowered), 1),
      Styled(V(1, AVH_TENDER, 44, 11, 11, black, Cnv_Rgb(200, 60, 40), black, "Mixed traffic tender"), 0),
      st(V(2, AVH_STEAM, 72, 12, 11, dgreen, gold, black, "Green mixed traffic engine", kPowered), 5),
      Styled(V(3, AVH_TENDER, 48, 11, 11, dgreen, gold, black, "Green tender"), 1),
      st(V(4, AVH_STEAM, 76, 12, 11, maroon, gold, black, "Heavy freight engine", kPowered), 7),
      Styled(V(5, AVH_TENDER, 48, 11, 11, maroon, gold, black, "Heavy freight tender"), 1),
      st(V(6, AVH_STEAM, 60, 12, 11, olive, gold, black, "Old passenger engine", kPowered), 0),
      st(V(7, AVH_STEAM, 84, 12, 11, Cnv_Rgb(40, 40, 90), silver, black, "Streamlined express engine", kPowered), 61),
      st(V(8, AVH_STEAM, 80, 12, 11, black, white, black, "Ten-coupled freight engine", kPowered), 3),
      st(V(9, AVH_STEAM, 68, 12, 11, Cnv_Rgb(90, 60, 40), gold, black, "Brown express engine", kPowered), 24)});
  add(40327, kSteam, "Goods steam engines", {
      st(V(0, AVH_STEAM, 68, 12, 11, Cnv_Rgb(50, 50, 54), red, black, "Goods engine, two domes", kPowered), 9),
      st(V(1, AVH_STEAM, 76, 12, 11, Cnv_Rgb(30, 60, 40), yellow, black, "Heavy goods engine with deflectors", kPowered), 14),
      Styled(V(2, AVH_TENDER, 48, 11, 11, Cnv_Rgb(30, 60, 40), yellow, black, "Bogie tender"), 1),
      st(V(3, AVH_STEAM, 80, 12, 11, black, red, black, "Eight-coupled engine with trailing truck", kPowered), 18),
      st(V(4, AVH_STEAM, 88, 12, 11, Cnv_Rgb(60, 40, 30), gold, black, "Ten-coupled engine with deflectors", kPowered), 23),
      Styled(V(5, AVH_TENDER, 56, 11, 11, Cnv_Rgb(60, 40, 30), gold, black, "Long bogie tender"), 1)});
  add(40334, kCoaches, "Vintage coaches", {
      Styled(V(0, AVH_COACH, 72, 11, 11, Cnv_Rgb(120, 40, 30), cream, roofGrey, "Clerestory coach", kAlt), 1),
      Styled(V(1, AVH_COACH, 72, 11, 11, Cnv_Rgb(120, 40, 30), gold, roofGrey, "Clerestory first class", kAlt), 1),
      Styled(V(2, AVH_BAGGAGE, 56, 11, 11, Cnv_Rgb(120, 40, 30), cream, roofGrey, "Clerestory luggage van"), 1),
      Styled(V(3, AVH_COACH, 80, 11, 11, dgreen, cream, roofGrey, "Long clerestory coach", kAlt), 1),
      Styled(V(4, AVH_CONTROL_CAR, 72, 11, 11, Cnv_Rgb(120, 40, 30), cream, roofGrey, "Vintage driving trailer", kAlt), 2)});
  add(40335, kCoaches, "Steel coaches", {
      Styled(V(0, AVH_COACH, 96, 11, 11, silver, Cnv_Rgb(40, 60, 120), silver, "Fluted coach", kAlt | kLong), 2),
      Styled(V(1, AVH_COACH, 96, 11, 11, silver, red, silver, "Fluted dining car", kAlt | kLong), 2),
      Styled(V(2, AVH_BAGGAGE, 80, 11, 11, silver, Cnv_Rgb(40, 60, 120), silver, "Fluted baggage car"), 2),
      Styled(V(3, AVH_COACH, 96, 11, 11, silver, gold, silver, "Fluted first class", kAlt | kLong), 2),
      Styled(V(4, AVH_CONTROL_CAR, 96, 11, 11, silver, Cnv_Rgb(40, 60, 120), silver, "Streamlined driving trailer", kAlt | kLong), 1)});
  add(40513, kDiesel, "Streamlined diesels", {
      diesel(Styled(V(0, AVH_DIESEL_CAB, 80, 12, 11, Cnv_Rgb(200, 40, 40), silver, roofGrey, "Red streamliner", kPowered), 1), 40),
      diesel(Styled(V(1, AVH_DIESEL_CAB, 80, 12, 11, yellow, Cnv_Rgb(40, 60, 120), roofGrey, "Yellow streamliner", kPowered), 1), 40),
      diesel(Styled(V(2, AVH_RAILCAR, 72, 11, 11, silver, red, silver, "Streamlined railcar", kPowered | kAlt), 1), 30),
      diesel(Styled(V(3, AVH_DIESEL_HOOD, 64, 12, 11, Cnv_Rgb(120, 40, 100), yellow, roofGrey, "Rounded road diesel", kPowered), 2), 48),
      diesel(Styled(V(4, AVH_SHUNTER, 48, 11, 11, Cnv_Rgb(40, 120, 160), yellow, roofGrey, "Centre-cab shunter", kPowered), 1), 12)});
  add(40743, kElectric, "Fast electrics", {
      Styled(V(0, AVH_ELECTRIC, 72, 14, 11, Cnv_Rgb(200, 40, 40), silver, Cnv_Rgb(120, 124, 128), "Streamlined electric", kPowered | kAlt), 1),
      Styled(V(1, AVH_ELECTRIC, 68, 14, 11, Cnv_Rgb(40, 100, 60), cream, Cnv_Rgb(120, 124, 128), "Ribbed electric", kPowered | kAlt), 2),
      Styled(V(2, AVH_ELECTRIC, 96, 14, 11, blue, white, Cnv_Rgb(120, 124, 128), "Twin electric", kPowered | kAlt), 3),
      Styled(V(3, AVH_EMU_HEAD, 96, 14, 11, white, Cnv_Rgb(40, 60, 120), silver, "High-speed driving car", kPowered | kAlt | kLong), 1),
      V(4, AVH_EMU_MIDDLE, 96, 14, 11, white, Cnv_Rgb(40, 60, 120), silver, "High-speed middle car", kPowered | kAlt | kLong)});
  add(40318, kGoods, "Older freight wagons", {
      Styled(V(0, AVH_BOX, 40, 10, 11, brown, Cnv_Rgb(90, 52, 34), roofGrey, "Planked box wagon"), 1),
      Styled(V(1, AVH_BOX, 48, 10, 11, Cnv_Rgb(110, 100, 90), Cnv_Rgb(60, 50, 40), roofGrey, "Grey planked wagon"), 1),
      Styled(V(2, AVH_TANK, 40, 10, 11, black, white, black, "Domeless tank wagon"), 1),
      Styled(V(3, AVH_OPEN, 40, 9, 11, Cnv_Rgb(90, 70, 50), Cnv_Rgb(60, 48, 36), grey, "Scrap wagon"), 1),
      Styled(V(4, AVH_BRAKE_VAN, 36, 10, 11, Cnv_Rgb(100, 40, 30), cream, roofGrey, "Veranda brake van"), 1),
      Styled(V(5, AVH_CONTAINER, 72, 10, 11, Cnv_Rgb(200, 120, 40), Cnv_Rgb(40, 90, 140), grey, "Three-box container wagon"), 1),
      Styled(V(6, AVH_CAR_CARRIER, 88, 11, 11, Cnv_Rgb(110, 116, 120), grey, grey, "Enclosed car carrier", kLong), 1)});
  add(20023, kTrams, "Heritage trams", {
      Styled(V(0, AVH_TRAM_CLASSIC, 40, 14, 10, Cnv_Rgb(140, 30, 30), cream, Cnv_Rgb(120, 120, 120), "Trolley-pole tram", kPowered | kAlt), 1),
      Styled(V(1, AVH_TRAM_CLASSIC, 36, 14, 10, Cnv_Rgb(140, 30, 30), cream, Cnv_Rgb(120, 120, 120), "Trolley-pole trailer", kAlt), 1),
      Styled(V(2, AVH_TRAM_CLASSIC, 44, 14, 10, Cnv_Rgb(40, 70, 40), gold, Cnv_Rgb(120, 120, 120), "Green trolley tram", kPowered | kAlt), 1),
      Styled(V(3, AVH_TRAM_CLASSIC, 40, 14, 10, Cnv_Rgb(40, 70, 40), gold, Cnv_Rgb(120, 120, 120), "Green trolley trailer", kAlt), 1)});
  add(6259, kRailBuses, "Rail buses", {
      diesel(Styled(V(0, AVH_RAILCAR, 44, 11, 11, red, cream, roofGrey, "Red rail bus", kPowered | kAlt), 2), 14),
      Styled(V(1, AVH_CONTROL_CAR, 44, 11, 11, red, cream, roofGrey, "Red rail bus trailer", kAlt), 2),
      diesel(Styled(V(2, AVH_RAILCAR, 44, 11, 11, Cnv_Rgb(40, 90, 150), white, roofGrey, "Blue rail bus", kPowered | kAlt), 2), 14),
      Styled(V(3, AVH_CONTROL_CAR, 44, 11, 11, Cnv_Rgb(40, 90, 150), white, roofGrey, "Blue rail bus trailer", kAlt), 2)});
  std::sort(sets.begin(), sets.end(), [](const AvhSet& l, const AvhSet& r) { return l.number < r.number; });
  return sets;
}

const std::vector<AvhSet>& Catalogue() {
  static const std::vector<AvhSet> sets = BuildCatalogue();
  return sets;
}

// ---------------------------------------------------------------- side view
// Drawn facing right (front at x = L); the other side is drawn mirrored.
bool IsRoad(int k) { return k == AVH_BUS; }

void Wheels(Canvas* c, float x0, float x1, int count, float r) {
  if (count == 1) {
    Cnv_Ellipse(c, (x0 + x1) / 2, r, r, r, kWheel);
    return;
  }
  for (int i = 0; i < count; ++i) {
    float x = x0 + (x1 - x0) * float(i) / float(count - 1);
    Cnv_Ellipse(c, x, r, r, r, kWheel);
    if (c->zoom >= 2) Cnv_Ellipse(c, x, r, r * 0.35f, r * 0.35f, Cnv_Rgb(120, 120, 120));
  }
}

// A bogie: its two wheels and, over them, the side frame from axle box to
// axle box, lit along its top, with the spring nest in the middle (coils at
// zoom 2 and 4), so it reads as a bogie rather than two loose wheels.
void Bogie(Canvas* c, float cx, float r) {
  const float t = 1.0f / float(c->zoom);
  Cnv_Rect(c, cx - 5.5f, r * 0.8f, 11, 1.4f, kBlackish);
  Wheels(c, cx - 3.2f, cx + 3.2f, 2, r);
  const u32 frame = Cnv_Shade(kBlackish, 1.55f);
  const float y0 = r * 0.55f, h = std::max(1.0f, r * 0.7f);
  Cnv_Rect(c, cx - 4.4f, y0, 8.8f, h, frame);
  Cnv_Rect(c, cx - 4.4f, y0 + h - t, 8.8f, t, Cnv_Shade(frame, 1.35f));
  for (float ax : {cx - 3.2f, cx + 3.2f}) Cnv_Rect(c, ax - 0.6f, y0 - 0.3f, 1.2f, h + 0.3f, Cnv_Shade(frame, 0.8f));
  if (c->zoom == 1) return;
  Cnv_Rect(c, cx - 1.3f, y0 + h, 2.6f, 1.2f, Cnv_Shade(frame, 0.75f));
  for (float y = y0 + h + t; y < y0 + h + 1.2f; y += 2 * t) Cnv_Rect(c, cx - 1.1f, y, 2.2f, t, Cnv_Shade(frame, 1.45f));
}

// Passenger windows are lit at night (window class 0).
void WindowRow(Canvas* c, float x0, float x1, float y, float h, float pitch, float w) {
  Cnv_SetTag(c, CNV_WINDOW);
  for (float x = x0; x + w <= x1 + 0.01f; x += pitch) Cnv_Rect(c, x, y, w, h, kWindow);
  Cnv_SetTag(c, 0);
}

// A cab's glazing: dark, with the sky caught along its top.
void CabWindow(Canvas* c, float x, float y, float w, float h) {
  Cnv_Rect(c, x, y, w, h, kWindowDark);
  Cnv_Rect(c, x, y + h - 0.6f, w * 0.7f, 0.5f, Cnv_Mix(kWindowDark, kWindow, 0.7f));
}

// A head lamp: lit at night.
void HeadLight(Canvas* c, float x, float y, float w, float h) {
  Cnv_SetTag(c, CNV_LAMP);
  Cnv_Rect(c, x, y, w, h, kLight);
  Cnv_SetTag(c, 0);
}

void Buffers(Canvas* c, float L, float y) {
  Cnv_Rect(c, -0.2f, y, 1.2f, 1.2f, kBuffer);
  Cnv_Rect(c, L - 1.0f, y, 1.2f, 1.2f, kBuffer);
}

void RoundedRoof(Canvas* c, float x0, float x1, float y, float h, u32 roof) {
  Cnv_Rect(c, x0 + 1, y, x1 - x0 - 2, h, roof);
  Cnv_Rect(c, x0, y, x1 - x0, h * 0.5f, Cnv_Shade(roof, 0.9f));
}

// A raised pantograph stands on the roof inside the picture: a frame on
// insulators, a lower and an upper arm, and a wide collector bar on top that
// reads at zoom 1; a lowered one lies folded on the roof. Vehicles with a
// pantograph keep kPantoRoom units free above the roof.
const float kPantoRoom = 3.7f;

void Pantograph(Canvas* c, float x, float top, bool lowered = false) {
  const u32 frame = Cnv_Rgb(44, 44, 48), arm = Cnv_Rgb(70, 70, 76), insulator = Cnv_Rgb(170, 120, 60);
  Cnv_Rect(c, x - 2.5f, top, 1, 0.7f, insulator);
  Cnv_Rect(c, x + 1.5f, top, 1, 0.7f, insulator);
  Cnv_Rect(c, x - 2.5f, top + 0.6f, 5, 0.6f, frame);
  if (lowered) {
    Cnv_Line(c, x - 2, top + 1.3f, x + 2.5f, top + 1.5f, 0.6f, arm);
    Cnv_Rect(c, x - 3.2f, top + 1.2f, 2, 0.6f, frame);
    return;
  }
  Cnv_Line(c, x - 1.8f, top + 1.0f, x + 1.0f, top + 2.1f, 0.6f, arm);
  Cnv_Line(c, x + 1.0f, top + 2.1f, x - 0.8f, top + 3.2f, 0.6f, arm);
  Cnv_Rect(c, x - 3.2f, top + 3.0f, 6.4f, 0.65f, frame);
}

// An open door shows the lit inside of the vehicle.
const u32 kDoorOpen = Cnv_Rgb(226, 204, 140);

// The side view of every kind is drawn facing right, its frame on the rails:
// wheels of radius kWheelR, the floor at kFloorY.
const float kWheelR = 1.5f, kFloorY = 2.6f;

// Steam locomotives with a tender or with their own tanks and bunker. The
// style gives the coupled wheels (two to five, bits 0-1), smoke deflectors
// beside the smokebox on tender engines or a saddle tank over the boiler on
// tank engines (bit 2), a second dome (bit 3), a trailing truck under the
// cab (bit 4) and a streamlined casing over the whole engine (bit 5).
//
// The boiler is a cylinder lying lower than the cab roof: shaded in bands
// from a lit band under its top to a dark one at its foot, so it reads
// round; its coupled wheels spread under it from the firebox to the
// smokebox. A dark engine's lit band and rim are mixed toward a pale grey
// so its edge shows against a dark ground.
u32 SteamTone(u32 col, float f) {
  const int luma = int((col >> 16) & 255) + int((col >> 8) & 255) + int(col & 255);
  if (f <= 1) return Cnv_Shade(col, f);
  return luma < 240 ? Cnv_Mix(col, Cnv_Rgb(176, 184, 196), std::min(0.75f, (f - 1) * 1.1f)) : Cnv_Shade(col, f);
}

// A horizontal cylinder seen from the side, from y0 to y1: its bands.
void RoundBands(Canvas* c, float x, float w, float y0, float y1, u32 col) {
  static const float kBand[5][2] = {{0.0f, 0.6f}, {0.2f, 0.82f}, {0.42f, 1.0f}, {0.72f, 1.4f}, {0.9f, 1.1f}};
  const float h = y1 - y0;
  for (int i = 0; i < 5; ++i) {
    const float b0 = y0 + h * kBand[i][0], b1 = i < 4 ? y0 + h * kBand[i + 1][0] : y1;
    Cnv_Rect(c, x, b0, w, b1 - b0, SteamTone(col, kBand[i][1]));
  }
}

// The same cylinder seen from above, lying from y to y + h: lit on its left,
// in shade on its right.
void RoundBandsAcross(Canvas* c, float x, float w, float y, float h, u32 col) {
  static const float kBand[5][2] = {{0.0f, 1.1f}, {0.1f, 1.4f}, {0.28f, 1.0f}, {0.58f, 0.82f}, {0.8f, 0.6f}};
  for (int i = 0; i < 5; ++i) {
    const float b0 = x + w * kBand[i][0], b1 = i < 4 ? x + w * kBand[i + 1][0] : x + w;
    Cnv_Rect(c, b0, y, b1 - b0, h, SteamTone(col, kBand[i][1]));
  }
}

const float kBoilerBand = 5.5f;  // the boiler bands' spacing along the barrel
const u32 kCylinder = Cnv_Rgb(104, 106, 112);

// Where the parts of a steam engine lie along it (side 1, front at x = L),
// the same in its side and its top pictures: the cab, the firebox from bx0
// to bx1, the boiler's barrel to the smokebox at sbx, the cylinder from cx0
// to cx1 over the leading wheels.
struct SteamPlan {
  float cabX, cabW, bx0, bx1, sbx, cx0, cx1;
};

SteamPlan SteamPlanOf(const AvhVehicle* v) {
  const float L = float(v->length);
  const bool tank = v->kind == AVH_TANK_LOCO, bogie = L >= 60;
  SteamPlan p;
  p.cabX = tank ? std::min(8.0f, L * 0.16f) : 2;
  p.cabW = tank ? 10 : 12;
  p.bx0 = p.cabX + p.cabW;
  p.sbx = L - 7.5f;
  p.bx1 = p.bx0 + std::min(8.0f, std::max(4.0f, (p.sbx - p.bx0) * 0.2f));
  // The cylinder stands over the leading bogie, under the smokebox.
  p.cx1 = bogie ? L - 3.6f : L - 2.4f;
  p.cx0 = p.cx1 - (bogie ? 5.4f : 4.2f);
  return p;
}

// A coupled wheel of radius R at x: a tyre round the dark space between the
// spokes, with the counterweight and the tyre lit on its left at zoom 2 and
// 4, and the hub.
void DriverWheel(Canvas* c, float x, float R, u32 wheel) {
  const float t = 1.0f / float(c->zoom), tyre = c->zoom == 1 ? 1.0f : 0.6f;
  Cnv_Ellipse(c, x, R, R, R, wheel);
  Cnv_Ellipse(c, x, R, R - tyre, R - tyre, Cnv_Shade(wheel, 0.5f));
  if (c->zoom >= 2) {
    for (int k = 0; k < 8; ++k) {
      const float a = 0.3927f + 0.7854f * float(k);
      Cnv_Line(c, x, R, x + std::cos(a) * (R - tyre), R + std::sin(a) * (R - tyre), t, Cnv_Shade(wheel, 0.9f));
    }
    Cnv_Ellipse(c, x + R * 0.35f, R + R * 0.3f, R * 0.32f, R * 0.26f, Cnv_Shade(wheel, 0.8f));
    Cnv_Rect(c, x - R + t, R + R * 0.2f, t, R * 0.5f, SteamTone(wheel, 1.6f));
  }
  Cnv_Ellipse(c, x, R, R * 0.22f, R * 0.22f, SteamTone(wheel, 1.5f));
}

// A tank engine's saddle tank (style bit 2) or side tanks and its bunker
// with coal; a tender engine's smoke deflectors (bit 2).
void TanksOrDeflectors(Canvas* c, const AvhVehicle* v, const SteamPlan& sp, float board, float by, float bt) {
  const float A = float(v->a), bx0 = sp.bx0, bx1 = sp.bx1, sbx = sp.sbx, cabX = sp.cabX;
  const bool tank = v->kind == AVH_TANK_LOCO, plates = (v->style & 4) != 0;
  if (tank) {
    if (plates) {
      // A saddle tank over the boiler's top, round like it.
      const float t0 = bx1 + 0.5f, t1 = bx1 + (sbx - bx1) * 0.78f;
      RoundBands(c, t0, t1 - t0, by + 0.8f, bt + 0.8f, v->body);
    } else {
      // Side tanks beside the boiler, down to the running board, their top
      // below the boiler's so the boiler shows over them.
      const float t1 = bx0 + (sbx - bx0) * 0.72f, top = by + (bt - by) * 0.7f;
      Cnv_Rect(c, bx0, board - 1.2f, t1 - bx0, top - board + 1.2f, Cnv_Shade(v->body, 0.95f));
      Cnv_Rect(c, bx0, top - 0.5f, t1 - bx0, 0.5f, SteamTone(v->body, 1.4f));
      Cnv_Rect(c, bx0, board - 1.2f, t1 - bx0, 0.5f, v->trim);
    }
    // The bunker behind the cab with its coal.
    Cnv_Rect(c, 1, 3.6f, cabX, A - 5.6f, v->body);
    Cnv_Rect(c, 1.4f, A - 2.4f, cabX - 1, 0.9f, Cnv_Rgb(46, 44, 42));
  } else if (plates) {
    // Smoke deflectors standing up beside the smokebox, over its top.
    Cnv_Rect(c, sbx - 1.4f, board, 1.1f, bt - board + 1.2f, Cnv_Shade(v->body, 0.85f));
    Cnv_Rect(c, sbx - 1.4f, bt + 0.7f, 1.1f, 0.5f, SteamTone(v->body, 1.4f));
  }
}

// The cylinder over the leading wheels, round, with its valve chest up to
// the running board and its covers lit; at zoom 2 and 4 the piston rod
// along the slide bar to the crosshead, the connecting rod to the crank of
// the main driver (`back` behind the leading one) and the coupling rod from
// `rear` to `lead`, one driver spacing, so it does not read as a railing. At zoom 1 a rod would bar the wheels
// out.
void CylinderAndRods(Canvas* c, const SteamPlan& sp, float board, float R, float rear, float lead, float back) {
  const float t = 1.0f / float(c->zoom), cx0 = sp.cx0, cx1 = sp.cx1, cy0 = 2.8f, cy1 = std::min(board - 0.6f, 5.6f);
  const u32 rod = Cnv_Rgb(196, 196, 200);
  RoundBands(c, cx0, cx1 - cx0, cy0, cy1, kCylinder);
  Cnv_Rect(c, cx0 + 0.8f, cy1, cx1 - cx0 - 1.6f, board - 0.5f - cy1, Cnv_Shade(kCylinder, 0.8f));
  for (float x : {cx0, cx1 - std::max(t, 0.5f)}) Cnv_Rect(c, x, cy0, std::max(t, 0.5f), cy1 - cy0, Cnv_Shade(kCylinder, 1.3f));
  if (c->zoom == 1) return;
  const float crank = R - 0.6f, cyl = (cy0 + cy1) * 0.5f, main = lead - back - R * 0.4f;
  const float head = std::max(main + R + 0.8f, cx0 - 4.0f);
  Cnv_Rect(c, head, cyl + 0.4f, cx0 - head, t, Cnv_Shade(rod, 0.8f));
  Cnv_Line(c, head, cyl, cx0, cyl, 0.5f, rod);
  Cnv_Rect(c, head - 0.4f, cyl - 0.5f, 0.9f, 1.0f, Cnv_Shade(rod, 0.75f));
  Cnv_Line(c, head, cyl, main, crank, 0.5f, rod);
  Cnv_Line(c, rear - R * 0.4f, crank, lead - R * 0.4f, crank, 0.5f, rod);
}

void DrawSteamSide(Canvas* c, const AvhVehicle* v) {
  const float L = float(v->length), A = float(v->a), t = 1.0f / float(c->zoom);
  const bool tank = v->kind == AVH_TANK_LOCO;
  const int coupled = 2 + (v->style & 3);
  const bool secondDome = (v->style & 8) != 0, trailing = (v->style & 16) != 0;
  const bool streamlined = (v->style & 32) != 0 && !tank;
  const SteamPlan sp = SteamPlanOf(v);
  const float cabX = sp.cabX, cabW = sp.cabW;
  // Drivers nearly as tall as the boiler: an express engine's two or three
  // a little taller, a goods engine's four or five a little lower.
  const float R = coupled <= 2 ? 3.0f : coupled == 3 ? 2.8f : coupled == 4 ? 2.5f : 2.25f;
  const u32 smoke = Cnv_Rgb(52, 52, 56), brass = kBrass;
  // Red wheels where the lining is red, else wheels in the body's colour.
  const bool redTrim = ((v->trim >> 16) & 255) > 150 && ((v->trim >> 8) & 255) < 100;
  const u32 wheel = redTrim ? Cnv_Shade(v->trim, 0.85f) : Cnv_Mix(v->body, kWheel, 0.3f);
  // Frame behind the wheels and the red buffer beam.
  Cnv_Rect(c, 1, 2.4f, L - 2, 1.4f, kBlackish);
  Cnv_Rect(c, L - 1.6f, 2.4f, 1.2f, 1.8f, Cnv_Mix(v->trim, Cnv_Rgb(180, 30, 30), 0.5f));
  // The running board just over the drivers, the boiler on it up to under
  // the cab roof; behind it the firebox at the cab, its flat top a step over
  // the boiler's and its foot a step under the running board.
  const float board = std::max(4.4f, 2 * R + 0.3f), by = board + 0.2f, bt = A - 1.5f;
  const float bx0 = sp.bx0, bx1 = sp.bx1, sbx = sp.sbx, fire = bx1 - bx0;
  RoundBands(c, bx1, sbx - bx1, by, bt, v->body);
  RoundBands(c, bx0, fire, board - 1.2f, bt + 0.6f, v->body);
  Cnv_Rect(c, bx0, bt + 0.6f - t, fire, t, SteamTone(v->body, 1.6f));
  // Boiler bands in the lining's colour: the firebox joint, the middle of
  // the barrel and the smokebox; more would read as a railing, and at zoom 1
  // any would stripe the boiler like a flat wagon's stakes.
  const u32 band = Cnv_Mix(v->trim, v->body, 0.3f);
  if (c->zoom >= 2) {
    const float bw = std::max(t, 0.5f);
    for (float x : {bx1, (bx1 + sbx) * 0.5f, sbx - bw}) Cnv_Rect(c, x, by + 0.2f, bw, bt - by - 0.3f, band);
  }
  Cnv_Rect(c, bx1, by + (bt - by) * 0.55f, sbx - bx1, t, SteamTone(v->body, 1.8f));  // the hand rail
  // The smokebox, a little larger than the boiler, its door ring in front.
  RoundBands(c, sbx, L - 1.8f - sbx, by - 0.3f, bt + 0.3f, smoke);
  Cnv_Rect(c, L - 2.4f, by, 0.6f, bt - by, SteamTone(smoke, 1.5f));
  // Chimney with its cap, domes and the safety valves in brass.
  Cnv_Rect(c, sbx + 2.0f, bt, 1.8f, A - 0.9f - bt, smoke);
  Cnv_Rect(c, sbx + 1.5f, A - 1.2f, 2.8f, 0.8f, SteamTone(smoke, 1.3f));
  Cnv_Rect(c, bx0 + 1.5f, bt + 0.6f, 1.0f, 0.7f, brass);
  // The running board in the lining's colour over its dark valance, with
  // the step down under the firebox.
  Cnv_Rect(c, bx1, board - 0.5f, L - bx1 - 1.5f, 0.5f, Cnv_Shade(smoke, 0.9f));
  Cnv_Rect(c, bx1, board, L - bx1 - 1.5f, 0.5f, v->trim);
  Cnv_Rect(c, bx0, board - 1.7f, fire, 0.5f, v->trim);
  Cnv_Rect(c, bx1 - 0.5f, board - 1.7f, 0.5f, 1.7f, v->trim);
  TanksOrDeflectors(c, v, sp, board, by, bt);
  // The domes after the tanks, so a saddle tank carries them on its top.
  const float dome = bx1 + (sbx - bx1) * (secondDome ? 0.6f : 0.45f);
  Cnv_Ellipse(c, dome, bt, 1.5f, 1.2f, secondDome ? v->body : brass);
  Cnv_Ellipse(c, dome - 0.5f, bt + 0.6f, 0.6f, 0.35f, SteamTone(secondDome ? v->body : brass, 1.5f));
  if (secondDome) Cnv_Ellipse(c, bx1 + (sbx - bx1) * 0.25f, bt, 1.3f, 1.0f, brass);
  // Cab: windows, a roof that overhangs, the trim along its bottom.
  Cnv_Rect(c, cabX, 3.6f, cabW, A - 4.6f, v->body);
  Cnv_Rect(c, cabX, A - 2.0f, cabW, 0.6f, SteamTone(v->body, 1.35f));
  Cnv_Rect(c, cabX + 1.2f, A - 4.8f, cabW * 0.35f, 2.4f, kWindowDark);
  Cnv_Rect(c, cabX + cabW * 0.55f, A - 4.8f, cabW * 0.3f, 2.4f, kWindowDark);
  Cnv_Rect(c, cabX + 1.2f, A - 2.9f, cabW * 0.35f, 0.5f, kWindow);
  Cnv_Rect(c, cabX - 0.8f, A - 1.2f, cabW + 1.6f, 1.2f, Cnv_Shade(v->roof == v->body ? v->body : v->roof, 0.8f));
  Cnv_Rect(c, cabX, 3.6f, cabW, 0.7f, v->trim);
  if (streamlined) {
    // A casing from the cab to a rounded nose over the buffer beam, its
    // valance over the tops of the wheels, the chimney flush in it.
    const float top = bt + 0.6f;
    const float shell[14] = {bx0 - 0.5f, board - 1.0f, L - 0.6f, board - 1.0f, L - 0.6f, by + 0.8f, L - 2.5f, bt - 0.2f,
                             L - 6.0f, top, bx0 - 0.5f, top, bx0 - 0.5f, board - 1.0f};
    Cnv_FillPoly(c, shell, 7, v->body);
    Cnv_Rect(c, bx0 - 0.5f, top - 1.6f, L - 7 - bx0, 0.9f, SteamTone(v->body, 1.4f));
    Cnv_Rect(c, bx0 - 0.5f, board - 1.0f, L - bx0 - 1, 0.8f, Cnv_Shade(v->body, 0.6f));
    Cnv_Rect(c, bx0 - 0.5f, by + 0.2f, L - bx0 - 3, 0.6f, v->trim);
  }
  // The coupled wheels spread under the boiler, the leading bogie or pony
  // truck and, under the cab, the trailing truck.
  const bool bogie = L >= 60;
  // The drivers reach forward to just behind the cylinder, so the engine
  // does not stand on a cluster of wheels with an empty nose.
  const float front = sp.cx0 - 0.6f - R, rearMost = bx0 + (trailing ? 2.5f : 1.0f) + R * 0.6f;
  const float pitch = coupled > 1 ? std::max(2 * R + 0.5f, std::min(2 * R + 3.0f, (front - rearMost) / float(coupled - 1))) : 0;
  const float rear = front - float(coupled - 1) * pitch;
  const float lead = rear + float(coupled - 1) * pitch;
  if (bogie) Wheels(c, L - 7.4f, L - 3.6f, 2, 1.5f);
  else Wheels(c, L - 4.6f, L - 4.6f, 1, 1.4f);
  // Tank engines carry their bunker on a truck, two-axled with bit 4.
  if (tank && trailing) Wheels(c, cabX * 0.5f + 1, cabX + cabW * 0.5f, 2, 1.5f);
  else if (trailing || tank) Wheels(c, cabX + cabW * 0.5f, cabX + cabW * 0.5f, 1, 1.6f);
  for (int i = 0; i < coupled; ++i) DriverWheel(c, rear + float(i) * pitch, R, wheel);
  CylinderAndRods(c, sp, board, R, coupled > 1 ? lead - pitch : rear, lead, coupled > 2 ? pitch : 0);
  Buffers(c, L, 3.0f);
  HeadLight(c, L - 1.3f, by + 0.6f, 1.0f, 0.8f);
}

// Tenders: three axles, or two bogies on the long ones (style 1), with coal
// heaped above the sides and the tank filler at the rear.
void DrawTenderSide(Canvas* c, const AvhVehicle* v) {
  const float L = float(v->length), A = float(v->a);
  if (v->style & 1) {
    Bogie(c, 8, 1.5f);
    Bogie(c, L - 8, 1.5f);
  } else {
    Wheels(c, 7, L - 7, L >= 36 ? 3 : 2, 1.5f);
  }
  Cnv_Rect(c, 1, 2.4f, L - 2, 1.2f, kBlackish);
  Cnv_Rect(c, 1.5f, 3.6f, L - 3, A - 5.4f, v->body);
  Cnv_Rect(c, 1.5f, A - 2.6f, L - 3, 0.7f, Cnv_Shade(v->body, 1.4f));  // the flared top
  Cnv_Rect(c, 1.5f, 3.6f, L - 3, 0.7f, v->trim);
  Cnv_Rect(c, 3, 4.8f, L - 6, 0.4f, v->trim);
  for (float x = 4; x < L - 4; x += L / 3) Cnv_Rect(c, x, 4.8f, 0.4f, A - 8, v->trim);  // panels
  // The coal: a ragged heap over the front two thirds.
  const u32 coal = Cnv_Rgb(46, 44, 42);
  for (float x = L * 0.3f; x < L - 3; x += 2.2f) {
    const float hgt = 1.2f + float(Asc_Hash(u32(x * 10), v->length) % 3) * 0.4f;
    Cnv_Ellipse(c, x, A - 1.9f, 1.6f, hgt, coal);
    if (c->zoom >= 2) Cnv_Rect(c, x - 0.6f, A - 1.9f + hgt - 0.6f, 0.6f, 0.3f, Cnv_Shade(coal, 1.8f));
  }
  Cnv_Rect(c, 3, A - 2.6f, 3, 0.9f, Cnv_Shade(v->body, 0.7f));  // the filler
  Buffers(c, L, 3.0f);
}

// Diesel locomotives with a hood and one cab: the road engine on bogies with
// its fuel tank between them, the shunter on three coupled axles with its
// cab at the rear; style 1 puts the cab amidships between two hoods, style 2
// gives the hoods rounded ends. The hoods are narrower than the cab and stand
// lower on a walkway with a handrail before them; the long hood has door
// seams and louvres, the short hood in front of a road engine's cab is lower
// still, so the two ends of the engine differ.
void HoodBox(Canvas* c, float x0, float x1, float y0, float top, u32 body, bool rounded, bool louvres) {
  const float t = 1.0f / float(c->zoom);
  Cnv_Rect(c, x0, y0, x1 - x0, top - y0, body);
  if (rounded)
    for (float x : {x0, x1}) Cnv_Ellipse(c, x, (y0 + top) * 0.5f, 1.4f, (top - y0) * 0.5f, body);
  // Three bands: the lit crown, the side, the shaded foot.
  Cnv_Rect(c, x0, top - 0.8f, x1 - x0, 0.8f, Cnv_Shade(body, 1.2f));
  Cnv_Rect(c, x0, y0, x1 - x0, 0.7f, Cnv_Shade(body, 0.84f));
  if (c->zoom == 1) return;
  for (float x = x0 + 3.5f; x < x1 - 1.5f; x += 3.5f) {
    Cnv_Rect(c, x, y0 + 0.7f, t, top - y0 - 1.5f, Cnv_Shade(body, 0.7f));
    if (louvres && int(x) % 7 < 4)
      for (float y = top - 2.2f; y > top - 3.6f; y -= 0.7f) Cnv_Rect(c, x + 0.8f, y, 1.9f, t, Cnv_Shade(body, 0.62f));
  }
}

void DrawHoodSide(Canvas* c, const AvhVehicle* v) {
  const float L = float(v->length), A = float(v->a), t = 1.0f / float(c->zoom);
  const bool small = v->kind == AVH_SHUNTER;
  const bool middle = v->style == 1, rounded = v->style == 2;
  if (small) {
    Wheels(c, 8, L - 8, 3, 1.5f);
    // The coupling rod over the wheels' crank pins.
    if (c->zoom >= 2) Cnv_Rect(c, 7.6f, 1.2f, L - 15.2f, 0.5f, Cnv_Rgb(150, 150, 146));
  } else {
    Bogie(c, 11, kWheelR);
    Bogie(c, L - 11, kWheelR);
    // The fuel tank between the bogies.
    const u32 tank = Cnv_Rgb(52, 54, 58);
    Cnv_Rect(c, 18, 0.9f, L - 36, kFloorY - 0.9f, tank);
    Cnv_Rect(c, 18, kFloorY - 0.5f, L - 36, 0.5f, Cnv_Shade(tank, 1.4f));
  }
  // The sole bar under the walkway, with warning stripes at the ends.
  const float walk = kFloorY + 1.2f;
  Cnv_Rect(c, 1, kFloorY, L - 2, walk - kFloorY, Cnv_Shade(v->body, 0.72f));
  for (float s : {1.0f, L - 4.0f})
    for (float x = s; x < s + 3; x += 1.5f) Cnv_Rect(c, x, kFloorY, 0.75f, walk - kFloorY, v->trim);
  Cnv_Rect(c, 1, walk - 0.3f, L - 2, 0.3f, Cnv_Shade(v->body, 1.25f));
  const float cabW = small ? 12 : 11;
  const float cabX = middle ? L / 2 - cabW / 2 : small ? 2 : L - 24;
  const float hoodTop = A - (small ? 3.2f : 2.4f), shortTop = hoodTop - 1.0f;
  // The hoods: the long one behind the cab (in front of a shunter's), the
  // short one ahead of it.
  const float longX0 = middle || !small ? 3 : cabX + cabW, longX1 = middle || !small ? cabX : L - 3;
  HoodBox(c, longX0, longX1, walk, hoodTop, v->body, rounded, true);
  if (middle) HoodBox(c, cabX + cabW, L - 3, walk, hoodTop, v->body, rounded, true);
  else if (!small) HoodBox(c, cabX + cabW, L - 3, walk, shortTop, v->body, rounded, false);
  // The handrail along the walkway, on its posts.
  if (c->zoom >= 2) {
    const u32 rail = Cnv_Mix(v->body, Cnv_Rgb(232, 230, 222), 0.45f);
    const float ry = walk + 2.4f;
    for (float x0 : {2.0f, cabX + cabW + 0.5f}) {
      const float x1 = x0 < cabX ? cabX - 0.5f : L - 2;
      if (x1 - x0 < 2) continue;
      Cnv_Rect(c, x0, ry, x1 - x0, t, rail);
      for (float x = x0; x <= x1 + 0.01f; x += 6) Cnv_Rect(c, x, walk, t, ry - walk, rail);
    }
  }
  // The cab: taller than the hoods, under its own roof, with the door and
  // the side window glazed.
  Cnv_Rect(c, cabX, walk, cabW, A - 1 - walk, v->body);
  Cnv_Rect(c, cabX, walk, cabW, 0.7f, Cnv_Shade(v->body, 0.84f));
  Cnv_Rect(c, cabX - 0.5f, A - 1, cabW + 1, 1, v->roof);
  Cnv_Rect(c, cabX - 0.5f, A - 0.4f, cabW + 1, 0.4f, Cnv_Shade(v->roof, 1.25f));
  CabWindow(c, cabX + 1.2f, A - 4.6f, cabW * 0.4f, 2.6f);
  CabWindow(c, cabX + cabW * 0.55f, A - 4.6f, cabW * 0.45f - 1.2f, 2.6f);
  if (c->zoom >= 2) Cnv_Rect(c, cabX + cabW * 0.5f, walk + 0.7f, t, A - 2 - walk, Cnv_Shade(v->body, 0.7f));
  // The exhaust stack on the long hood, where the smoke source lies, and
  // the horn on the cab roof.
  const float stack = small ? L - 12 : L - 50;
  Cnv_Rect(c, stack, hoodTop - 0.2f, 2, A - 1.4f - hoodTop, Cnv_Rgb(44, 44, 46));
  Cnv_Rect(c, cabX + cabW * 0.3f, A, 1.6f, 0.6f, Cnv_Rgb(60, 60, 60));
  Buffers(c, L, 2.8f);
  HeadLight(c, L - 1.6f, small ? hoodTop - 1.4f : shortTop - 1.4f, 1.2f, 0.9f);
  Cnv_Rect(c, 0.6f, hoodTop - 1.4f, 1.0f, 0.9f, Cnv_Rgb(150, 40, 36));
}

// Main-line diesels with a cab at each end: a locomotive, not a coach, from
// any distance. The cab ends rake back under their windscreens (style 1: a
// long sloped nose in front) and carry a panel in the trim colour below
// them; between the cabs the machine room has no windows, only the
// radiator grille near the rear cab and panel seams; on the roof the fan
// housings of the radiator rise over the rear part and the silencer stands
// in the middle; a fuel tank hangs between the bogies. The livery band runs
// low along the body, a lit line under the roof.
void DrawCabDieselSide(Canvas* c, const AvhVehicle* v) {
  const float L = float(v->length), A = float(v->a);
  const bool nose = v->style == 1;
  const float bodyTop = A - 2.6f, winY = kFloorY + 3.9f, winH = std::max(1.4f, bodyTop - winY - 0.7f);
  const float rake = 3.0f, front = nose ? 6.0f : rake, cab = std::min(10.0f, L * 0.14f);
  Bogie(c, 11, kWheelR);
  Bogie(c, L - 11, kWheelR);
  Cnv_Rect(c, 18, 0.9f, L - 36, 1.8f, Cnv_Rgb(58, 58, 60));  // the fuel tank
  Cnv_Rect(c, 18.5f, 2.2f, L - 37, 0.4f, Cnv_Rgb(86, 86, 88));
  Cnv_Rect(c, 1, kFloorY, L - 2, 1.0f, kBlackish);
  const float shell[12] = {0.5f,      kFloorY + 0.8f, L - 0.5f, kFloorY + 0.8f, L - 0.5f, winY - 0.4f,
                           L - front, bodyTop + 1.0f, rake + 0.5f, bodyTop + 1.0f, 0.5f, winY - 0.4f};
  Cnv_FillPoly(c, shell, 6, v->body);
  RoundedRoof(c, rake + 0.5f, L - front, bodyTop, 1.0f, v->roof);
  // The livery: the skirt in shade, a waist line in the trim colour from cab
  // to cab that sweeps down to the buffer beam at both ends, the end panels
  // below the windscreens in the trim colour, a lit line under the roof.
  Cnv_Rect(c, 0.5f, kFloorY + 0.8f, L - 1, 0.9f, Cnv_Shade(v->body, 0.74f));
  const float waist = winY - 1.5f;
  Cnv_Rect(c, cab, waist, L - 2 * cab, 0.9f, v->trim);
  for (float e : {0.0f, 1.0f}) {
    const float x0 = e ? L - cab : cab, x1 = e ? L - 1.2f : 1.2f;
    Cnv_Line(c, x0, waist + 0.45f, x1, kFloorY + 1.9f, 0.9f, v->trim);
    Cnv_Rect(c, e ? L - 2.1f : 0.5f, kFloorY + 1.7f, 1.6f, winY - kFloorY - 2.1f, v->trim);
  }
  Cnv_Rect(c, rake + 0.5f, bodyTop - 0.5f, L - front - rake - 0.5f, 0.5f, Cnv_Shade(v->body, 1.22f));
  // Windscreens along both rakes, a side window and door in each cab.
  const float ws[8] = {L - front, bodyTop + 0.6f, L - front + 2.2f, bodyTop + 0.6f, L - 0.8f, winY,
                       L - 2.8f, winY};
  Cnv_FillPoly(c, ws, 4, kWindowDark);
  const float wr[8] = {rake + 0.5f, bodyTop + 0.6f, rake - 1.7f, bodyTop + 0.6f, 0.8f, winY, 2.8f, winY};
  Cnv_FillPoly(c, wr, 4, kWindowDark);
  for (float x : {rake + 1.2f, L - front - 4.4f}) CabWindow(c, x, winY, 3.2f, winH);
  for (float seam : {cab, L - cab}) Cnv_Rect(c, seam, waist + 0.9f, 0.4f, bodyTop - waist - 1.1f, Cnv_Shade(v->body, 0.7f));
  // The machine room: the radiator grille behind the rear cab, panel seams.
  const float gx = cab + 2, gw = std::min(12.0f, L * 0.17f);
  Cnv_Rect(c, gx, winY - 0.3f, gw, bodyTop - winY - 0.1f, Cnv_Shade(v->body, 0.62f));
  for (float x = gx + 0.6f; x < gx + gw - 0.3f; x += c->zoom >= 2 ? 0.75f : 2.0f)
    Cnv_Rect(c, x, winY, 0.3f, bodyTop - winY - 0.7f, Cnv_Shade(v->body, 0.85f));
  for (float x = gx + gw + 8; x < L - cab - 4; x += 9)
    Cnv_Rect(c, x, waist + 0.9f, 0.35f, bodyTop - waist - 1.3f, Cnv_Shade(v->body, 0.82f));
  // On the roof: the radiator's fan housings over the grille, the silencer.
  const u32 fan = Cnv_Shade(v->roof, 0.62f);
  Cnv_Rect(c, gx - 0.5f, bodyTop + 0.8f, gw + 1, 0.9f, Cnv_Shade(v->roof, 0.85f));
  for (float x = gx + 0.5f; x + 3 <= gx + gw + 0.5f; x += 4) Cnv_Rect(c, x, bodyTop + 1.4f, 3, 0.8f, fan);
  Cnv_Rect(c, L * 0.45f, bodyTop + 0.8f, 4, 1.2f, Cnv_Rgb(60, 60, 60));
  HeadLight(c, L - 1.6f, kFloorY + 1.0f, 1.0f, 0.9f);
  Cnv_SetTag(c, CNV_LAMP_RED);
  Cnv_Rect(c, 0.6f, kFloorY + 1.0f, 1.0f, 0.9f, Cnv_Rgb(176, 40, 36));
  Cnv_SetTag(c, 0);
  Buffers(c, L, kFloorY + 0.3f);
}

// Everything with a long body on two bogies: electric locomotives, railcars,
// control cars, multiple units, coaches and baggage cars. The style gives
// the era and the shape: coaches 1 panelled wood under a clerestory roof,
// 2 fluted steel; locomotives and driving cars 1 a sloped nose; electric
// locomotives 2 ribbed sides with round cab windows, 3 two sections on four
// bogies; railcars 2 a rail bus on two axles.
void DrawCarBodySide(Canvas* c, const AvhVehicle* v, bool alt) {
  const float L = float(v->length), A = float(v->a);
  const int k = v->kind, style = v->style;
  bool loco = k == AVH_ELECTRIC;
  bool cabFront = loco || k == AVH_RAILCAR || k == AVH_CONTROL_CAR || k == AVH_EMU_HEAD;
  bool cabRear = loco;
  bool multipleUnit = k == AVH_EMU_HEAD || k == AVH_EMU_MIDDLE;
  const bool wooden = style == 1 && (k == AVH_COACH || k == AVH_BAGGAGE);
  const bool fluted = style == 2 && (k == AVH_COACH || k == AVH_BAGGAGE || k == AVH_CONTROL_CAR);
  const bool nose = style == 1 && cabFront && !wooden;
  const bool twin = style == 3 && k == AVH_ELECTRIC, ribbed = style == 2 && k == AVH_ELECTRIC;
  const bool railBus = style == 2 && (k == AVH_RAILCAR || k == AVH_CONTROL_CAR);
  // Raised pantographs stand inside the picture, above the roof.
  float top = A;
  if (k == AVH_ELECTRIC || multipleUnit) top = A - kPantoRoom;
  if (railBus) {
    Wheels(c, 10, L - 10, 2, 1.7f);
    Cnv_Rect(c, 6, 1.2f, 8, 1.2f, kBlackish);
    Cnv_Rect(c, L - 14, 1.2f, 8, 1.2f, kBlackish);
  } else if (twin) {
    for (float b : {9.0f, L / 2 - 9, L / 2 + 9, L - 9}) Bogie(c, b, kWheelR);
  } else {
    Bogie(c, 10, kWheelR);
    Bogie(c, L - 10, kWheelR);
  }
  Cnv_Rect(c, 1, kFloorY, L - 2, 1.0f, kBlackish);
  float bodyTop = top - 1.6f;
  float winY = kFloorY + 3.7f, winH = std::max(1.4f, bodyTop - winY - 1.2f);
  if (nose) {
    float p[10] = {0.5f, kFloorY + 0.8f, L - 0.5f, kFloorY + 0.8f, L - 0.5f, winY, L - 5.5f, bodyTop + 1.6f,
                   0.5f, bodyTop + 1.6f};
    Cnv_FillPoly(c, p, 5, v->body);
    RoundedRoof(c, 0.5f, L - 5.5f, bodyTop, 1.6f, v->roof);
  } else if (wooden) {
    // A clerestory: a raised middle of the roof with its small windows.
    Cnv_Rect(c, 0.5f, kFloorY + 0.8f, L - 1, bodyTop - kFloorY - 0.8f, v->body);
    RoundedRoof(c, 0.5f, L - 0.5f, bodyTop - 0.6f, 1.0f, v->roof);
    Cnv_Rect(c, 4, bodyTop + 0.3f, L - 8, 1.3f, Cnv_Shade(v->roof, 0.85f));
    Cnv_Rect(c, 4, bodyTop + 1.2f, L - 8, 0.5f, Cnv_Shade(v->roof, 1.2f));
    for (float x = 6; x < L - 6; x += 3) Cnv_Rect(c, x, bodyTop + 0.5f, 1.2f, 0.5f, Cnv_Rgb(90, 80, 60));
  } else {
    Cnv_Rect(c, 0.5f, kFloorY + 0.8f, L - 1, bodyTop - kFloorY - 0.8f, v->body);
    RoundedRoof(c, 0.5f, L - 0.5f, bodyTop, 1.6f, v->roof);
  }
  // A stripe in the trim colour below the windows.
  if (!wooden) Cnv_Rect(c, 0.5f, kFloorY + 2.0f, L - 1, 1.1f, v->trim);
  if (fluted)
    for (float y = kFloorY + 1.0f; y < kFloorY + 3.0f; y += 0.7f) Cnv_Rect(c, 0.5f, y, L - 1, 0.3f, Cnv_Shade(v->body, 0.78f));
  if (multipleUnit) Cnv_Rect(c, 0.5f, bodyTop - 1.0f, L - (nose ? 6 : 1), 0.7f, v->trim);
  if (loco) {
    // A locomotive's body: a skirt in shade over the bogies and a lit band
    // under the roof, a cab at each end with its door and side window, and
    // between them the machine room's louvres in groups, not a coach's row.
    const float cab = std::min(9.0f, L * 0.14f);
    Cnv_Rect(c, 0.5f, kFloorY + 0.8f, L - 1, 1.1f, Cnv_Shade(v->body, 0.78f));
    Cnv_Rect(c, 0.5f, bodyTop - 0.8f, L - (nose ? 6 : 1), 0.5f, Cnv_Shade(v->body, 1.2f));
    for (float seam : {cab, L - cab}) Cnv_Rect(c, seam, kFloorY + 1.9f, 0.4f, bodyTop - kFloorY - 2.7f, Cnv_Shade(v->body, 0.7f));
    for (float door : {cab - 3.0f, L - cab + 0.8f}) {
      Cnv_Rect(c, door, kFloorY + 1.9f, 2.2f, bodyTop - kFloorY - 2.9f, Cnv_Shade(v->body, 0.86f));
      Cnv_Rect(c, door + 0.5f, winY, 1.2f, std::min(winH, 2.0f), kWindowDark);
    }
    if (!ribbed && !twin) {
      for (float x = cab + 3; x + 5 < L - cab - 1.5f; x += 8) {
        Cnv_Rect(c, x, winY - 0.4f, 5.5f, winH + 0.4f, Cnv_Shade(v->body, 0.7f));
        if (c->zoom >= 2)
          for (float y = winY; y < winY + winH - 0.2f; y += 0.75f) Cnv_Rect(c, x + 0.3f, y, 4.9f, 0.3f, Cnv_Shade(v->body, 0.95f));
      }
    } else if (twin) {
      for (float x : {cab + 3, L / 2 + 3}) Cnv_Rect(c, x, winY - 0.4f, L / 2 - cab - 6, winH + 0.4f, Cnv_Shade(v->body, 0.72f));
    }
    if (ribbed) {
      for (float x = 10; x < L - 10; x += 2) Cnv_Rect(c, x, kFloorY + 1.2f, 0.5f, bodyTop - kFloorY - 1.8f, Cnv_Shade(v->body, 0.8f));
      Cnv_SetTag(c, CNV_WINDOW);
      for (float x : {L * 0.35f, L * 0.65f}) Cnv_Ellipse(c, x, winY + winH / 2, 1.3f, 1.3f, kWindow);
      Cnv_SetTag(c, 0);
    }
    if (twin) Cnv_Rect(c, L / 2 - 0.4f, kFloorY + 0.8f, 0.8f, bodyTop - kFloorY - 0.8f, Cnv_Shade(v->body, 0.5f));
  } else if (k == AVH_BAGGAGE) {
    Cnv_Rect(c, L * 0.3f, kFloorY + 0.8f, 8, bodyTop - kFloorY - 1.5f, Cnv_Shade(v->body, 0.8f));
    Cnv_Rect(c, L * 0.62f, kFloorY + 0.8f, 8, bodyTop - kFloorY - 1.5f, Cnv_Shade(v->body, 0.8f));
    WindowRow(c, 4, 12, winY, winH, 4, 2.4f);
  } else {
    float x0 = cabFront ? 8 : 6, x1 = L - (cabFront ? 14 : 6);
    if (wooden) WindowRow(c, x0, x1, winY - 0.4f, winH + 0.4f, 3.4f, 2.2f);
    else WindowRow(c, x0, x1, winY, winH, 5, 3.6f);
    // Doors near both ends.
    u32 door = alt ? kDoorOpen : Cnv_Shade(v->body, 0.82f);
    Cnv_Rect(c, 2.2f, kFloorY + 0.8f, 2.6f, bodyTop - kFloorY - 1.3f, door);
    Cnv_Rect(c, L - 4.8f - (cabFront ? 7 : 0), kFloorY + 0.8f, 2.6f, bodyTop - kFloorY - 1.3f, door);
  }
  if (wooden) {
    // Panels: the beading between the windows and the waist rail.
    const u32 bead = Cnv_Shade(v->body, 1.3f);
    Cnv_Rect(c, 0.5f, winY - 0.9f, L - 1, 0.4f, v->trim);
    Cnv_Rect(c, 0.5f, kFloorY + 1.6f, L - 1, 0.4f, bead);
    for (float x = 5; x < L - 4; x += 6.8f) Cnv_Rect(c, x, kFloorY + 1.0f, 0.35f, winY - kFloorY - 2.0f, bead);
  }
  if (nose) {
    // The windscreen along the slope.
    float w[8] = {L - 5.5f, bodyTop + 0.6f, L - 4.6f, bodyTop + 0.6f, L - 1.2f, winY + 0.2f, L - 2.6f, winY + 0.2f};
    Cnv_FillPoly(c, w, 4, kWindowDark);
    HeadLight(c, L - 1.6f, kFloorY + 1.2f, 1.0f, 0.9f);
  } else if (cabFront) {
    CabWindow(c, L - 6, winY, 4.5f, winH);
    HeadLight(c, L - 1.6f, kFloorY + 1.2f, 1.0f, 0.9f);
  }
  if (cabRear) {
    // The rear cab shows its red tail lamp where the front one shows the
    // white head lamp, so the engine's two ends differ.
    CabWindow(c, 1.5f, winY, 4.5f, winH);
    Cnv_SetTag(c, CNV_LAMP_RED);
    Cnv_Rect(c, 0.6f, kFloorY + 1.2f, 1.0f, 0.9f, Cnv_Rgb(176, 40, 36));
    Cnv_SetTag(c, 0);
  }
  if (k == AVH_ELECTRIC) {
    Pantograph(c, 18, top, alt);
    Pantograph(c, L - 14, top, alt);
  }
  if (multipleUnit) Pantograph(c, k == AVH_EMU_HEAD ? L - 30 : 24, top, alt);
  if (k == AVH_RAILCAR) Cnv_Rect(c, L * 0.45f, top - 0.3f, 4, 1, Cnv_Rgb(60, 60, 60));
  Buffers(c, L, kFloorY + 0.3f);
}

// Covered goods wagons on two axles: box wagons (insulated ones with a band
// under the roof) and brake vans with their windows and tail lamp.
void DrawCoveredSide(Canvas* c, const AvhVehicle* v) {
  const float L = float(v->length), top = float(v->a);
  Wheels(c, 9, L - 9, 2, kWheelR);
  Cnv_Rect(c, 1, kFloorY - 0.2f, L - 2, 1.2f, kBlackish);
  float bodyTop = top - 1.2f;
  Cnv_Rect(c, 1.5f, kFloorY + 0.8f, L - 3, bodyTop - kFloorY - 0.8f, v->body);
  RoundedRoof(c, 1.5f, L - 1.5f, bodyTop, 1.2f, v->roof);
  if (v->kind == AVH_BOX && v->style == 1) {
    // Planked wood in a steel frame with diagonal braces and a hinged door.
    for (float y = kFloorY + 1.6f; y < bodyTop; y += 1.1f) Cnv_Rect(c, 1.5f, y, L - 3, 0.3f, Cnv_Shade(v->body, 0.8f));
    const u32 frame = Cnv_Rgb(56, 54, 52);
    for (float x : {1.5f, L / 2 - 4, L / 2 + 4, L - 2.2f}) Cnv_Rect(c, x, kFloorY + 0.8f, 0.7f, bodyTop - kFloorY - 0.8f, frame);
    Cnv_Line(c, 2.2f, kFloorY + 1.0f, L / 2 - 4, bodyTop - 0.3f, 0.5f, frame);
    Cnv_Line(c, L - 2.2f, kFloorY + 1.0f, L / 2 + 4.7f, bodyTop - 0.3f, 0.5f, frame);
  } else if (v->kind != AVH_BRAKE_VAN) {
    for (float x = 3; x < L - 2; x += 3) Cnv_Rect(c, x, kFloorY + 0.8f, 0.45f, bodyTop - kFloorY - 0.8f, Cnv_Shade(v->body, 0.8f));
    Cnv_FramedRect(c, L / 2 - 5, kFloorY + 1.0f, 10, bodyTop - kFloorY - 1.6f, Cnv_Shade(v->body, 0.92f), v->trim);
    if (v->kind == AVH_INSULATED) Cnv_Rect(c, 1.5f, bodyTop - 2.2f, L - 3, 0.9f, v->trim);
  } else {
    Cnv_Rect(c, 6, kFloorY + 4, 3, 2.2f, kWindow);
    Cnv_Rect(c, L - 9, kFloorY + 4, 3, 2.2f, kWindow);
    if (v->style == 1)
      for (float x : {1.5f, L - 5.5f}) {
        // An open veranda: the end platform under the roof, a rail at waist height.
        Cnv_Rect(c, x, kFloorY + 1.6f, 4, bodyTop - kFloorY - 1.6f, Cnv_Shade(v->body, 0.45f));
        Cnv_Rect(c, x, kFloorY + 3.4f, 4, 0.4f, Cnv_Rgb(200, 200, 196));
      }
    Cnv_Rect(c, L / 2 - 3, top - 0.2f, 6, 1.4f, v->roof);
    Cnv_Rect(c, L - 1.8f, kFloorY + 1.2f, 1.0f, 0.9f, Cnv_Rgb(230, 40, 30));
  }
  Buffers(c, L, kFloorY);
}

void DrawTankSide(Canvas* c, const AvhVehicle* v) {
  const float L = float(v->length), top = float(v->a);
  Wheels(c, 8, L - 8, 2, kWheelR);
  Cnv_Rect(c, 1, kFloorY - 0.2f, L - 2, 1.2f, kBlackish);
  float cy = (kFloorY + top) / 2 + 0.4f, rad = (top - kFloorY) / 2 - 0.3f;
  Cnv_Rect(c, 3 + rad * 0.5f, cy - rad, L - 6 - rad, 2 * rad, v->body);
  Cnv_Ellipse(c, 3 + rad * 0.5f, cy, rad * 0.5f, rad, Cnv_Shade(v->body, 0.85f));
  Cnv_Ellipse(c, L - 3 - rad * 0.5f, cy, rad * 0.5f, rad, Cnv_Shade(v->body, 0.85f));
  Cnv_Rect(c, 4, cy + rad * 0.45f, L - 8, rad * 0.35f, Cnv_Shade(v->body, 1.25f));
  Cnv_Rect(c, 4, cy - 0.4f, L - 8, 0.8f, v->trim);
  if (v->style == 1) {
    // Domeless: bands round the barrel and a ladder to the filler.
    for (float x : {L * 0.25f, L * 0.5f, L * 0.75f}) Cnv_Rect(c, x, cy - rad, 0.5f, 2 * rad, Cnv_Shade(v->body, 0.7f));
    for (float y = cy - rad; y < top - 0.5f; y += 0.9f) Cnv_Rect(c, L / 2 + 2, y, 1.4f, 0.3f, Cnv_Rgb(60, 60, 60));
  } else {
    Cnv_Rect(c, L / 2 - 2, top - 0.8f, 4, 0.8f, Cnv_Shade(v->body, 0.7f));
  }
  Buffers(c, L, kFloorY);
}

void DrawFlatSide(Canvas* c, const AvhVehicle* v) {
  const float L = float(v->length), top = float(v->a);
  Wheels(c, 9, L - 9, 2, kWheelR);
  Cnv_Rect(c, 1, kFloorY, L - 2, 1.6f, v->body);
  for (float x = 4; x < L - 3; x += 8) Cnv_Rect(c, x, kFloorY + 1.6f, 0.7f, top - kFloorY - 1.6f, Cnv_Rgb(70, 60, 50));
  // Timber load: logs seen end-on at the ends, bark along the side.
  Cnv_Rect(c, 3, kFloorY + 1.6f, L - 6, top - kFloorY - 2.2f, v->trim);
  for (float y = kFloorY + 2.4f; y < top - 1; y += 1.6f) Cnv_Rect(c, 3, y, L - 6, 0.35f, Cnv_Shade(v->trim, 0.7f));
  Buffers(c, L, kFloorY);
}

// Open wagons on two axles: hoppers (straight sides on a frame, the chutes
// below between the wheels, the load heaped above the sides) and open wagons
// with planks; style 1 of the open wagon carries a load of scrap, else it
// runs empty.
void DrawOpenSide(Canvas* c, const AvhVehicle* v) {
  const float L = float(v->length), top = float(v->a);
  Wheels(c, 8, L - 8, 2, kWheelR);
  Cnv_Rect(c, 1, kFloorY - 0.2f, L - 2, 1.2f, kBlackish);
  if (v->kind == AVH_HOPPER) {
    const u32 load = Cnv_Mix(v->trim, Cnv_Rgb(40, 40, 42), 0.6f);
    // The load first, so the sides cover its foot.
    for (float x = 4; x < L - 3; x += 2.4f) {
      const float hgt = 0.9f + float(Asc_Hash(u32(x * 8), v->length) % 3) * 0.35f;
      Cnv_Ellipse(c, x, top - 1.4f, 1.8f, hgt, load);
      if (c->zoom >= 2) Cnv_Rect(c, x - 0.7f, top - 1.4f + hgt - 0.5f, 0.7f, 0.3f, Cnv_Shade(load, 1.7f));
    }
    Cnv_Rect(c, 2, kFloorY + 2.2f, L - 4, top - kFloorY - 3.6f, v->body);
    Cnv_Rect(c, 2, top - 1.8f, L - 4, 0.6f, Cnv_Shade(v->body, 1.25f));
    for (float x = 5; x < L - 4; x += 5) Cnv_Rect(c, x, kFloorY + 2.2f, 0.6f, top - kFloorY - 4.0f, Cnv_Shade(v->body, 0.72f));
    // Two chutes between the axles, each with its door.
    for (float cx : {L * 0.38f, L * 0.62f}) {
      float p[8] = {cx - 4, kFloorY + 2.3f, cx + 4, kFloorY + 2.3f, cx + 1.5f, kFloorY - 0.6f, cx - 1.5f, kFloorY - 0.6f};
      Cnv_FillPoly(c, p, 4, Cnv_Shade(v->body, 0.8f));
      Cnv_Rect(c, cx - 1.5f, kFloorY - 0.6f, 3, 0.6f, Cnv_Shade(v->body, 0.55f));
    }
  } else {
    if (v->style & 1) {
      const u32 scrap = Cnv_Rgb(118, 96, 80);
      for (float x = 4; x < L - 3; x += 3) {
        const u32 r = Asc_Hash(u32(x * 4), v->length);
        float p[6] = {x - 1.8f, top - 1, x + 1.6f, top - 1, x + float(r % 3) * 0.6f - 0.6f, top + 0.2f - float(r % 2) * 0.5f};
        Cnv_FillPoly(c, p, 3, Cnv_Shade(scrap, 0.8f + float((r >> 4) % 4) * 0.12f));
      }
    }
    Cnv_Rect(c, 1.5f, kFloorY + 0.8f, L - 3, top - kFloorY - 1.8f, v->body);
    for (float x = 1.5f; x < L - 1; x += 4) Cnv_Rect(c, x, kFloorY + 0.8f, 0.5f, top - kFloorY - 1.8f, v->trim);
    Cnv_Rect(c, 1.5f, top - 1.6f, L - 3, 0.6f, Cnv_Shade(v->body, 1.2f));
    Cnv_Rect(c, L / 2 - 3, kFloorY + 1.2f, 6, top - kFloorY - 3.2f, Cnv_Shade(v->body, 0.85f));  // the door
  }
  Buffers(c, L, kFloorY);
}

// Trams: the head car and the classic car have a cab, wheels near both ends
// and, when powered, a pantograph; a middle car rides on one central truck.
void DrawTramSide(Canvas* c, const AvhVehicle* v, bool alt) {
  const float L = float(v->length), A = float(v->a);
  const bool cab = v->kind == AVH_TRAM_HEAD || v->kind == AVH_TRAM_CLASSIC;
  float top = A - kPantoRoom;
  if (cab) {
    Wheels(c, 8, 14, 2, 1.2f);
    Wheels(c, L - 14, L - 8, 2, 1.2f);
  } else {
    Wheels(c, L / 2 - 3, L / 2 + 3, 2, 1.2f);
  }
  float bodyTop = top - 1.2f;
  float p[10] = {0.5f, 1.2f, L - 2.5f, 1.2f, L - 0.5f, 3.5f, L - 0.5f, bodyTop, 0.5f, bodyTop};
  if (!cab) p[4] = L - 0.5f, p[5] = 1.2f;
  Cnv_FillPoly(c, p, 5, v->body);
  RoundedRoof(c, 0.5f, L - 0.5f, bodyTop, 1.2f, v->roof);
  Cnv_Rect(c, 0.5f, 2.2f, L - 1, 1.4f, v->trim);
  float winY = 4.4f, winH = bodyTop - winY - 0.8f;
  if (v->kind == AVH_TRAM_CLASSIC) {
    // The older car: a lantern roof with its vents, narrow windows in a
    // panelled side and a dash panel at each end.
    Cnv_Rect(c, 5, bodyTop + 0.8f, L - 10, 0.9f, Cnv_Shade(v->roof, 0.85f));
    for (float x = 7; x < L - 7; x += 3) Cnv_Rect(c, x, bodyTop + 1.0f, 1, 0.5f, Cnv_Rgb(80, 80, 76));
    WindowRow(c, 6, L - 8, winY, winH, 3.2f, 2.2f);
    for (float x : {0.5f, L - 4.5f}) Cnv_Rect(c, x, 1.6f, 4, winY - 1.8f, Cnv_Shade(v->body, 0.85f));
  } else {
    WindowRow(c, 3, L - 6, winY, winH, 4.5f, 3.4f);
  }
  Cnv_Rect(c, L * 0.35f, 1.2f, 3, bodyTop - 1.7f, alt ? kDoorOpen : kWindowDark);
  if (cab) {
    Cnv_Rect(c, L - 3, winY, 2.5f, winH, kWindowDark);
    HeadLight(c, L - 1.6f, 2.6f, 1.0f, 0.8f);
    if ((v->flags & kPowered) && v->style == 1) {
      // A trolley pole on its base, reaching back to the wire.
      Cnv_Rect(c, L * 0.5f - 1.5f, top, 3, 0.6f, Cnv_Rgb(50, 50, 54));
      Cnv_Line(c, L * 0.5f, top + 0.4f, L * 0.5f - 10, A - 0.5f, 0.5f, Cnv_Rgb(60, 60, 64));
    } else if (v->flags & kPowered) {
      Pantograph(c, L * 0.5f, top, alt);
    }
  }
}

void DrawBusSide(Canvas* c, const AvhVehicle* v, bool alt) {
  const float L = float(v->length), top = float(v->a);
  Cnv_Ellipse(c, 8, 1.8f, 1.8f, 1.8f, kWheel);
  Cnv_Ellipse(c, L - 9, 1.8f, 1.8f, 1.8f, kWheel);
  float bodyTop = top - 0.6f;
  float p[10] = {0.5f, 1.4f, L - 1.5f, 1.4f, L - 0.5f, 2.5f, L - 0.5f, bodyTop, 0.5f, bodyTop};
  Cnv_FillPoly(c, p, 5, v->body);
  Cnv_Rect(c, 0.5f, bodyTop - 0.2f, L - 1, 0.8f, v->roof);
  Cnv_Ellipse(c, 8, 1.8f, 2.3f, 2.0f, Cnv_Shade(v->body, 0.6f));
  Cnv_Ellipse(c, L - 9, 1.8f, 2.3f, 2.0f, Cnv_Shade(v->body, 0.6f));
  Cnv_Ellipse(c, 8, 1.8f, 1.7f, 1.7f, kWheel);
  Cnv_Ellipse(c, L - 9, 1.8f, 1.7f, 1.7f, kWheel);
  WindowRow(c, 4, L - 6, 4.8f, bodyTop - 5.8f, 5, 4.2f);
  Cnv_Rect(c, L - 4, 2.8f, 3.2f, bodyTop - 3.6f, alt ? kDoorOpen : kWindowDark);
  Cnv_Rect(c, 0.5f, 3.6f, L - 1, 0.8f, v->trim);
  HeadLight(c, L - 1.2f, 2.2f, 0.8f, 0.8f);
}

void DrawContainerSide(Canvas* c, const AvhVehicle* v) {
  const float L = float(v->length), top = float(v->a);
  Bogie(c, 9, kWheelR);
  Bogie(c, L - 9, kWheelR);
  Cnv_Rect(c, 1, kFloorY, L - 2, 1.2f, kBlackish);
  // One box on a short wagon, two on a long one, each in its own colour
  // with a dark outline and ribs.
  int boxes = v->style == 1 ? 3 : L >= 60 ? 2 : 1;
  float bw = (L - 4 - float(boxes - 1)) / float(boxes);
  for (int i = 0; i < boxes; ++i) {
    u32 col = i % 2 ? v->trim : v->body;
    float x = 2 + float(i) * (bw + 1);
    Cnv_FramedRect(c, x, kFloorY + 1.2f, bw, top - kFloorY - 1.4f, col, Cnv_Shade(col, 0.5f));
    for (float rx = x + 2; rx < x + bw - 1; rx += 2.5f)
      Cnv_Rect(c, rx, kFloorY + 1.8f, 0.5f, top - kFloorY - 2.6f, Cnv_Shade(col, 0.8f));
    Cnv_Rect(c, x + 0.6f, top - 0.8f, bw - 1.2f, 0.5f, Cnv_Shade(col, 1.25f));
  }
  Buffers(c, L, kFloorY);
}

void DrawCarCarrierSide(Canvas* c, const AvhVehicle* v) {
  const float L = float(v->length), top = float(v->a);
  Bogie(c, 9, kWheelR);
  Bogie(c, L - 9, kWheelR);
  Cnv_Rect(c, 1, kFloorY, L - 2, 1.0f, kBlackish);
  float deck2 = (kFloorY + top) / 2;
  Cnv_Rect(c, 1, deck2 - 0.3f, L - 2, 0.7f, v->body);
  Cnv_Rect(c, 1, top - 0.8f, L - 2, 0.8f, v->body);
  for (float x = 1; x < L; x += 6) Cnv_Rect(c, x, kFloorY + 1, 0.7f, top - kFloorY - 1.5f, v->body);
  static const u32 cars[6] = {Cnv_Rgb(200, 40, 40), Cnv_Rgb(40, 80, 170), Cnv_Rgb(230, 230, 226),
                              Cnv_Rgb(40, 40, 44),  Cnv_Rgb(230, 190, 40), Cnv_Rgb(60, 140, 80)};
  if (v->style == 1) {
    // Enclosed: panelled sides with a row of openings through which the
    // cars of both decks show.
    Cnv_Rect(c, 1, kFloorY + 1, L - 2, top - kFloorY - 1, v->body);
    for (float x = 1; x < L - 1; x += 4) Cnv_Rect(c, x, kFloorY + 1, 0.4f, top - kFloorY - 1.6f, Cnv_Shade(v->body, 0.8f));
    int m = 0;
    for (float deck : {kFloorY + 2.0f, deck2 + 1.2f})
      for (float x = 4; x + 3 < L - 3; x += 6, ++m) Cnv_Rect(c, x, deck, 3, 1.4f, cars[size_t(m * 5 + int(v->length)) % 6]);
    Cnv_Rect(c, 1, top - 0.8f, L - 2, 0.8f, Cnv_Shade(v->body, 1.2f));
    Buffers(c, L, kFloorY);
    return;
  }
  int n = 0;
  for (float deck : {kFloorY + 1.0f, deck2 + 0.4f})
    for (float x = 3; x + 7 < L - 1; x += 9, ++n) {
      u32 col = cars[size_t(n * 5 + int(v->length)) % 6];
      Cnv_Rect(c, x, deck + 0.6f, 7.5f, 1.5f, col);
      Cnv_Rect(c, x + 2, deck + 2.0f, 4, 1.1f, Cnv_Shade(col, 0.8f));
      Cnv_Rect(c, x + 2.6f, deck + 2.2f, 1.2f, 0.7f, kWindowDark);
      Cnv_Rect(c, x + 1, deck, 1.2f, 0.8f, kWheel);
      Cnv_Rect(c, x + 5.5f, deck, 1.2f, 0.8f, kWheel);
    }
  Buffers(c, L, kFloorY);
}

void DrawStakeSide(Canvas* c, const AvhVehicle* v) {
  const float L = float(v->length), top = float(v->a);
  Wheels(c, 9, L - 9, 2, kWheelR);
  Cnv_Rect(c, 1, kFloorY, L - 2, 1.4f, v->body);
  for (float x = 2; x < L - 1; x += 6) Cnv_Rect(c, x, kFloorY + 1.4f, 0.7f, top - kFloorY - 2.4f, Cnv_Shade(v->body, 0.8f));
  // Steel coils in cradles: grey rings that catch the light at the top.
  for (float x = 6; x + 4 < L - 2; x += 9) {
    float cy = kFloorY + 1.4f + 2.6f;
    Cnv_Ellipse(c, x + 2, cy, 2.6f, 2.6f, Cnv_Shade(v->trim, 0.55f));
    Cnv_Ellipse(c, x + 2, cy, 2.0f, 2.0f, v->trim);
    Cnv_Ellipse(c, x + 1.6f, cy + 0.6f, 0.8f, 0.8f, Cnv_Shade(v->trim, 1.3f));
    Cnv_Ellipse(c, x + 2, cy, 0.7f, 0.7f, Cnv_Shade(v->trim, 0.4f));
  }
  Buffers(c, L, kFloorY);
}

void DrawGrainSide(Canvas* c, const AvhVehicle* v) {
  const float L = float(v->length), top = float(v->a);
  Bogie(c, 9, kWheelR);
  Bogie(c, L - 9, kWheelR);
  Cnv_Rect(c, 1, kFloorY - 0.2f, L - 2, 1.2f, kBlackish);
  float p[12] = {2, top - 1, L - 2, top - 1, L - 2, kFloorY + 3.5f, L - 7, kFloorY + 1, 7, kFloorY + 1, 2, kFloorY + 3.5f};
  Cnv_FillPoly(c, p, 6, v->body);
  Cnv_Rect(c, 2, top - 2.2f, L - 4, 0.6f, Cnv_Shade(v->body, 1.2f));
  for (float x = 6; x < L - 4; x += 5) Cnv_Rect(c, x, kFloorY + 2, 0.6f, top - kFloorY - 3.2f, Cnv_Shade(v->body, 0.8f));
  Cnv_Rect(c, 3, top - 1, L - 6, 1, v->roof);
  Cnv_Rect(c, 4, kFloorY + 4, 10, 1.2f, v->trim);
  Buffers(c, L, kFloorY);
}

// alt: the alternate picture (pantographs lowered, doors open).
void DrawSide(Canvas* c, const AvhVehicle* v, bool alt) {
  switch (v->kind) {
    case AVH_STEAM: case AVH_TANK_LOCO: DrawSteamSide(c, v); break;
    case AVH_TENDER: DrawTenderSide(c, v); break;
    case AVH_DIESEL_HOOD: case AVH_SHUNTER: DrawHoodSide(c, v); break;
    case AVH_DIESEL_CAB: DrawCabDieselSide(c, v); break;
    case AVH_ELECTRIC: case AVH_RAILCAR: case AVH_CONTROL_CAR:
    case AVH_EMU_HEAD: case AVH_EMU_MIDDLE: case AVH_COACH: case AVH_BAGGAGE: DrawCarBodySide(c, v, alt); break;
    case AVH_BOX: case AVH_INSULATED: case AVH_BRAKE_VAN: DrawCoveredSide(c, v); break;
    case AVH_TANK: DrawTankSide(c, v); break;
    case AVH_FLAT: DrawFlatSide(c, v); break;
    case AVH_HOPPER: case AVH_OPEN: DrawOpenSide(c, v); break;
    case AVH_TRAM_HEAD: case AVH_TRAM_MIDDLE: case AVH_TRAM_CLASSIC: DrawTramSide(c, v, alt); break;
    case AVH_BUS: DrawBusSide(c, v, alt); break;
    case AVH_CONTAINER: DrawContainerSide(c, v); break;
    case AVH_CAR_CARRIER: DrawCarCarrierSide(c, v); break;
    case AVH_STAKE: DrawStakeSide(c, v); break;
    case AVH_GRAIN: DrawGrainSide(c, v); break;
    default: Cnv_Rect(c, 0, 0, float(v->length), float(v->a), v->body);
  }
}

// ---------------------------------------------------------------- top and end views
// A rounded surface seen from above, lengthwise: lit on its left, in shade on
// its right (the light comes from the upper left).
void Cylinder(Canvas* c, float x, float y, float w, float h, u32 colour) {
  Cnv_Rect(c, x, y, w, h, colour);
  const float band = std::max(1.0f / float(c->zoom), w * 0.22f);
  Cnv_Rect(c, x, y, band, h, Cnv_Shade(colour, 1.22f));
  Cnv_Rect(c, x + w - band, y, band, h, Cnv_Shade(colour, 0.74f));
}

// A heap of lumps (coal, ore, ballast) filling the box, each lump lit on its
// upper left; the same heap on every run.
void Heap(Canvas* c, float x, float y, float w, float h, u32 colour, u32 seed) {
  Cnv_Rect(c, x, y, w, h, Cnv_Shade(colour, 0.8f));
  int n = 0;
  for (float ly = y + 0.6f; ly < y + h - 0.6f; ly += 1.7f)
    for (float lx = x + 0.4f + float((n / 7) % 2) * 0.8f; lx < x + w - 0.8f; lx += 2.1f, ++n) {
      const u32 r = Asc_Hash(seed, u32(n));
      const float s = 0.6f + float(r % 4) * 0.15f;
      Cnv_Ellipse(c, lx + s, ly + s, s, s * 0.9f, Cnv_Shade(colour, 0.95f + float((r >> 3) % 3) * 0.12f));
      if (c->zoom >= 2) Cnv_Ellipse(c, lx + s * 0.7f, ly + s * 1.3f, s * 0.35f, s * 0.3f, Cnv_Shade(colour, 1.45f));
    }
}

// A pantograph folded or raised, seen from above: the frame across the roof
// and the collector bar.
void PantographTop(Canvas* c, float B, float y) {
  const u32 frame = Cnv_Rgb(60, 60, 66), bar = Cnv_Rgb(110, 110, 116);
  Cnv_Line(c, 2, y - 2, B - 2, y + 2, 0.5f, frame);
  Cnv_Line(c, 2, y + 2, B - 2, y - 2, 0.5f, frame);
  Cnv_Rect(c, 1, y - 0.4f, B - 2, 0.8f, bar);
}

// The sides of a body seen from above, B wide and H long: its colour from
// eave to eave, the right eave in shade, the trim along both at zoom 2 and 4.
// A roof drawn over it leaves kEave of each side showing, two pixels at zoom
// 1 beside the outline, so the colour of the side pictures carries on into
// the top pictures.
const float kEave = 3.0f;
void Eaves(Canvas* c, float B, float H, u32 body, u32 trim) {
  Cnv_Rect(c, 0.5f, 0.5f, B - 1, H - 1, body);
  Cnv_Rect(c, B - kEave, 0.5f, kEave - 0.5f, H - 1, Cnv_Shade(body, 0.84f));
  if (c->zoom < 2) return;
  Cnv_Rect(c, 1.0f, 0.5f, 0.5f, H - 1, trim);
  Cnv_Rect(c, B - 1.5f, 0.5f, 0.5f, H - 1, Cnv_Shade(trim, 0.84f));
}

// What a steam engine's top picture shows of its side's parts: the
// firebox a little wider than the barrel up to `cabRow` rows behind the
// front, the bands across the boiler where the side pictures have them
// (every other one at zoom 1, where each takes a whole row), and the
// cylinders beside the running boards in front.
void SteamTopDetails(Canvas* c, const AvhVehicle* v, bool frontUp, float cabRow) {
  const SteamPlan sp = SteamPlanOf(v);
  const float B = float(v->b), L = float(v->length), H = L / 2, t = 1.0f / float(c->zoom);
  // The rows from a to b behind the front, a side picture's x at x = L - 2 * row.
  auto rows = [&](float a, float b, float* y, float* h) {
    *y = frontUp ? H - std::max(a, b) : std::min(a, b);
    *h = std::fabs(b - a);
  };
  float y, h;
  rows((L - sp.bx1) / 2, cabRow, &y, &h);
  RoundBandsAcross(c, 1, B - 2, y, h, v->body);
  const u32 band = Cnv_Mix(v->trim, v->body, 0.3f);
  const float w = std::max(t, 0.5f);
  for (float x = sp.bx1; x <= sp.sbx; x += kBoilerBand * (c->zoom == 1 ? 2 : 1)) {
    rows((L - x) / 2 - w / 2, (L - x) / 2 + w / 2, &y, &h);
    Cnv_Rect(c, 1.5f, y, B - 3, h, band);
  }
  rows((L - sp.cx1) / 2, (L - sp.cx0) / 2, &y, &h);
  Cnv_Rect(c, 0, y, 1.6f, h, Cnv_Shade(kCylinder, 1.2f));
  Cnv_Rect(c, B - 1.6f, y, 1.6f, h, Cnv_Shade(kCylinder, 0.8f));
}

// Top view: B wide, L / 2 rows, the vehicle's front on the top row when
// frontUp, else on the bottom row; the near end's face shows on the bottom.
void DrawTop(Canvas* c, const AvhVehicle* v, bool frontUp) {
  const float B = float(v->b), H = float(v->length / 2);
  const int k = v->kind;
  // Front and rear as distances along the picture: f(0) is the front row.
  auto at = [&](float fromFront) { return frontUp ? H - fromFront : fromFront; };
  auto span = [&](float a, float b, float* y, float* h) {  // from a to b behind the front
    *y = std::min(at(a), at(b));
    *h = std::fabs(at(b) - at(a));
  };
  const u32 dark = Cnv_Rgb(40, 40, 42);
  float y, h;
  switch (k) {
    case AVH_STEAM:
    case AVH_TANK_LOCO: {
      // The boiler fills most of the width, banded as in the side pictures
      // (a dark engine keeps its pale rim), between running boards that
      // carry the side's lining, so the engine keeps its look on a curve.
      const bool tank = k == AVH_TANK_LOCO;
      Cnv_Rect(c, 0.5f, 0, B - 1, H, Cnv_Shade(v->body, 0.7f));  // running boards
      if (c->zoom >= 2)
        for (float x : {0.5f, B - 1.0f}) Cnv_Rect(c, x, 0, 0.5f, H, v->trim);
      const float cab = tank ? 7 : 6;
      span(1, H - cab, &y, &h);
      RoundBandsAcross(c, 1.5f, B - 3, y, h, v->body);
      SteamTopDetails(c, v, frontUp, H - cab);
      if (tank) {
        span(5, H - cab, &y, &h);
        Cnv_Rect(c, 0.5f, y, 2.2f, h, Cnv_Shade(v->body, 1.1f));
        Cnv_Rect(c, B - 2.7f, y, 2.2f, h, Cnv_Shade(v->body, 0.85f));
        span(H - 3, H - 0.5f, &y, &h);
        Heap(c, 1.5f, y, B - 3, h, Cnv_Rgb(44, 42, 40), v->length);
      }
      span(0.5f, 3.5f, &y, &h);
      RoundBandsAcross(c, 1.5f, B - 3, y, h, Cnv_Rgb(52, 52, 56));  // smokebox
      Cnv_Ellipse(c, B / 2, at(2.2f), 1.2f, 1.0f, dark);             // chimney
      Cnv_Ellipse(c, B / 2, at(H * 0.42f), 1.3f, 1.2f, kBrass);      // dome
      span(H - cab - (tank ? 3 : 0), H - cab + 5, &y, &h);
      RoundBandsAcross(c, 1, B - 2, y, h, v->roof == v->body ? Cnv_Shade(v->body, 0.85f) : v->roof);  // cab roof
      break;
    }
    case AVH_TENDER:
      Cnv_Rect(c, 0.5f, 0.5f, B - 1, H - 1, v->body);
      if (c->zoom >= 2)
        for (float x : {1.0f, B - 1.5f}) Cnv_Rect(c, x, 0.5f, 0.5f, H - 1, v->trim);
      span(1.5f, H * 0.7f, &y, &h);
      Heap(c, 1.5f, y, B - 3, h, Cnv_Rgb(46, 44, 42), v->length + 7);
      span(H * 0.78f, H * 0.78f + 2, &y, &h);
      Cnv_Ellipse(c, B / 2, y + h / 2, 1.4f, 1.0f, Cnv_Shade(v->body, 0.6f));  // water filler
      break;
    case AVH_DIESEL_HOOD:
    case AVH_SHUNTER: {
      const bool small = k == AVH_SHUNTER;
      Cnv_Rect(c, 0.5f, 0, B - 1, H, Cnv_Shade(v->body, 0.7f));
      Cylinder(c, 2.5f, 0.8f, B - 5, H - 1.6f, v->body);  // the hood
      float c0 = small ? H - 7 : H * 0.35f, c1 = small ? H - 0.5f : H * 0.35f + 6;
      span(c0, c1, &y, &h);
      Cylinder(c, 1, y, B - 2, h, v->roof);  // the cab, full width
      for (float f = small ? 3 : c1 + 3; f < (small ? c0 - 2 : H - 3); f += 4) {
        Cnv_Ellipse(c, B / 2, at(f), 1.4f, 1.2f, Cnv_Shade(v->body, 0.55f));  // fans
        Cnv_Line(c, B / 2 - 1, at(f), B / 2 + 1, at(f), 0.3f, Cnv_Shade(v->body, 0.9f));
      }
      break;
    }
    case AVH_DIESEL_CAB:
    case AVH_ELECTRIC:
    case AVH_EMU_HEAD:
    case AVH_EMU_MIDDLE:
    case AVH_TRAM_HEAD:
    case AVH_TRAM_MIDDLE:
    case AVH_TRAM_CLASSIC:
    case AVH_COACH:
    case AVH_BAGGAGE:
    case AVH_CONTROL_CAR:
    case AVH_RAILCAR:
    case AVH_BUS: {
      // The body's colour shows along both eaves, so trains of one roof
      // colour still differ seen from above, and a train turning from its
      // side pictures into its top pictures keeps its colour.
      Eaves(c, B, H, v->body, v->trim);
      Cylinder(c, kEave, 0.5f, B - 2 * kEave, H - 1, v->roof);
      const bool coach = k == AVH_COACH || k == AVH_BAGGAGE || k == AVH_CONTROL_CAR;
      if (coach && v->style == 1) {
        // The clerestory: a raised lit strip with its small windows.
        span(3, H - 3, &y, &h);
        Cnv_Rect(c, B / 2 - 1.6f, y, 3.2f, h, Cnv_Shade(v->roof, 1.2f));
        for (float f = 4; f < H - 4; f += 2.5f) Cnv_Rect(c, B / 2 - 1.6f, at(f), 0.5f, 0.8f, Cnv_Rgb(90, 80, 60));
        break;
      }
      if (coach && v->style == 2) {
        // Fluted steel: ribs along the whole roof.
        for (float x = 2.5f; x < B - 2.5f; x += 1.3f) Cnv_Rect(c, x, 0.5f, 0.35f, H - 1, Cnv_Shade(v->roof, 0.8f));
        break;
      }
      const bool electric = k == AVH_ELECTRIC || k == AVH_EMU_HEAD || k == AVH_EMU_MIDDLE || k == AVH_TRAM_HEAD ||
                            k == AVH_TRAM_CLASSIC;
      if (electric) {
        // Roof equipment between the pantographs: the resistor box and the
        // lines that join them.
        const float p1 = k == AVH_EMU_MIDDLE ? H * 0.3f : 6, p2 = H - 6;
        Cnv_Rect(c, B / 2 - 0.3f, std::min(at(p1), at(p2)), 0.6f, std::fabs(at(p2) - at(p1)), Cnv_Rgb(150, 110, 60));
        span(H * 0.4f, H * 0.6f, &y, &h);
        Cnv_Rect(c, B / 2 - 2, y, 4, h, Cnv_Shade(v->roof, 0.7f));
        PantographTop(c, B, at(p1));
        if (k == AVH_ELECTRIC) PantographTop(c, B, at(p2));
      } else if (k == AVH_DIESEL_CAB) {
        // As on the side: the raked windscreens across both ends, the
        // radiator's fans over the rear part and the silencer amidships.
        for (float f : {0.6f, H - 2.0f}) {
          span(f, f + 1.4f, &y, &h);
          Cnv_Rect(c, 1.5f, y, B - 3, h, kWindowDark);
        }
        const float rear = H - std::min(5.0f, H * 0.14f) - 1;
        for (float f = rear - 1.5f; f > rear - std::min(6.0f, H * 0.17f); f -= 2.2f) {
          Cnv_Ellipse(c, B / 2, at(f), 1.6f, 1.0f, Cnv_Shade(v->roof, 0.5f));
          Cnv_Line(c, B / 2 - 1.2f, at(f), B / 2 + 1.2f, at(f), 0.3f, Cnv_Shade(v->roof, 0.9f));
        }
        span(H * 0.53f, H * 0.53f + 2, &y, &h);
        Cnv_Rect(c, B / 2 - 1, y, 2, h, Cnv_Rgb(60, 60, 60));
      } else if (k == AVH_BUS) {
        span(H * 0.35f, H * 0.6f, &y, &h);
        Cnv_FramedRect(c, 2.5f, y, B - 5, h, Cnv_Rgb(210, 210, 206), Cnv_Rgb(150, 150, 146));
      } else {
        // Ventilators along the ridge.
        for (float f = 4; f < H - 3; f += 6) Cnv_Rect(c, B / 2 - 1, at(f) - 0.8f, 2, 1.6f, Cnv_Shade(v->roof, 0.6f));
        if (k == AVH_RAILCAR) {
          span(H * 0.45f, H * 0.55f, &y, &h);
          Cnv_Rect(c, B / 2 - 1.5f, y, 3, h, Cnv_Rgb(60, 60, 60));  // exhaust
        }
      }
      break;
    }
    case AVH_BOX:
    case AVH_INSULATED:
    case AVH_BRAKE_VAN:
    case AVH_GRAIN:
      Eaves(c, B, H, v->body, v->trim);
      Cylinder(c, kEave, 0.5f, B - 2 * kEave, H - 1, v->roof);
      if (k == AVH_GRAIN) {
        for (float f = 3; f + 2 < H - 1; f += 5) Cnv_FramedRect(c, B / 2 - 1.5f, at(f) - 1, 3, 2, Cnv_Shade(v->roof, 0.8f), Cnv_Shade(v->roof, 0.55f));
      } else {
        for (float f = 2.5f; f < H - 1; f += 3) Cnv_Rect(c, kEave, at(f), B - 2 * kEave, 0.4f, Cnv_Shade(v->roof, 0.8f));
        if (k == AVH_BRAKE_VAN) {
          span(H * 0.35f, H * 0.65f, &y, &h);
          Cnv_FramedRect(c, 2, y, B - 4, h, v->roof, Cnv_Shade(v->roof, 0.6f));  // the lookout
        }
      }
      break;
    case AVH_TANK:
      Cnv_Rect(c, 1, 0, B - 2, H, Cnv_Shade(v->body, 0.6f));
      Cylinder(c, 1, 1, B - 2, H - 2, v->body);
      Cnv_Rect(c, B / 2 - 0.8f, 0.5f, 1.6f, H - 1, Cnv_Shade(v->body, 0.7f));  // walkway
      Cnv_Ellipse(c, B / 2, H / 2, 2.0f, 1.8f, Cnv_Shade(v->body, 1.1f));     // dome
      Cnv_Ellipse(c, B / 2, H / 2, 1.0f, 0.9f, Cnv_Shade(v->body, 0.6f));
      break;
    case AVH_HOPPER:
    case AVH_OPEN: {
      Cnv_Rect(c, 0.5f, 0.5f, B - 1, H - 1, v->body);
      if (k == AVH_OPEN && !(v->style & 1)) {
        // Empty: the floor planks across.
        Cnv_Rect(c, 1.6f, 1.6f, B - 3.2f, H - 3.2f, Cnv_Shade(v->body, 0.75f));
        for (float f = 2.5f; f < H - 2; f += 2) Cnv_Rect(c, 1.6f, f, B - 3.2f, 0.35f, Cnv_Shade(v->body, 0.6f));
        break;
      }
      const u32 load = k == AVH_OPEN ? Cnv_Rgb(118, 96, 80) : Cnv_Mix(v->trim, Cnv_Rgb(40, 40, 42), 0.6f);
      Heap(c, 1.6f, 1.6f, B - 3.2f, H - 3.2f, load, v->length + u32(k));
      break;
    }
    case AVH_FLAT:
      Cnv_Rect(c, 0.5f, 0.5f, B - 1, H - 1, v->body);
      // Logs lengthwise, each lit on its left, their cut ends pale.
      for (float x = 1.2f; x + 1.6f < B; x += 1.8f) {
        Cylinder(c, x, 1.2f, 1.6f, H - 2.4f, v->trim);
        Cnv_Rect(c, x, 1.2f, 1.6f, 0.6f, Cnv_Mix(v->trim, Cnv_Rgb(240, 220, 170), 0.6f));
        Cnv_Rect(c, x, H - 1.8f, 1.6f, 0.6f, Cnv_Mix(v->trim, Cnv_Rgb(240, 220, 170), 0.6f));
      }
      break;
    case AVH_STAKE:
      Cnv_Rect(c, 0.5f, 0.5f, B - 1, H - 1, v->body);
      for (float f = 3; f + 2 < H; f += 4.5f) Cylinder(c, 2, f, B - 4, 2.8f, v->trim);
      break;
    case AVH_CONTAINER: {
      Cnv_Rect(c, 0.5f, 0, B - 1, H, Cnv_Rgb(60, 60, 62));
      const int boxes = v->style == 1 ? 3 : v->length >= 60 ? 2 : 1;
      const float bh = (H - 1) / float(boxes);
      for (int i = 0; i < boxes; ++i) {
        const u32 col = i % 2 ? v->trim : v->body;
        Cnv_FramedRect(c, 1, 0.5f + float(i) * bh, B - 2, bh - 0.4f, col, Cnv_Shade(col, 0.55f));
        for (float f = 0.5f + float(i) * bh + 1.5f; f < float(i + 1) * bh - 0.5f; f += 1.5f)
          Cnv_Rect(c, 1.5f, f, B - 3, 0.35f, Cnv_Shade(col, 0.82f));
        Cnv_Rect(c, 1.3f, 0.8f + float(i) * bh, 0.5f, bh - 1, Cnv_Shade(col, 1.2f));
      }
      break;
    }
    case AVH_CAR_CARRIER: {
      Cnv_Rect(c, 0.5f, 0.5f, B - 1, H - 1, Cnv_Shade(v->body, 0.9f));
      Cnv_Rect(c, 0.5f, 0.5f, 0.8f, H - 1, v->body);
      Cnv_Rect(c, B - 1.3f, 0.5f, 0.8f, H - 1, v->body);
      static const u32 cars[6] = {Cnv_Rgb(200, 40, 40), Cnv_Rgb(40, 80, 170), Cnv_Rgb(230, 230, 226),
                                  Cnv_Rgb(70, 70, 76),  Cnv_Rgb(230, 190, 40), Cnv_Rgb(60, 140, 80)};
      int n = 0;
      for (float f = 1; f + 4.2f < H; f += 4.8f, ++n) {
        const u32 col = cars[size_t(n * 5 + int(v->length) + 1) % 6];
        Cnv_FramedRect(c, 2, f, B - 4, 4.2f, col, Cnv_Shade(col, 0.6f));
        Cnv_Rect(c, 2.6f, f + (frontUp ? 2.6f : 0.9f), B - 5.2f, 0.8f, kWindowDark);  // windscreen
      }
      break;
    }
    default:
      Cnv_Rect(c, 0.5f, 0.5f, B - 1, H - 1, v->roof);
  }
}

// The face at one end: the front face (lamps, cab windows) or the rear.
void DrawEnd(Canvas* c, const AvhVehicle* v, bool front) {
  float B = float(v->b), C = float(v->c);
  int k = v->kind;
  bool cab = front && k != AVH_BOX && k != AVH_INSULATED && k != AVH_TANK && k != AVH_FLAT && k != AVH_HOPPER && k != AVH_OPEN &&
             k != AVH_TENDER && k != AVH_BRAKE_VAN && k != AVH_COACH && k != AVH_BAGGAGE && k != AVH_EMU_MIDDLE &&
             k != AVH_TRAM_MIDDLE && k < AVH_CONTAINER;
  if (k == AVH_TANK) {
    Cnv_Rect(c, 1, 0, B - 2, 3, kBlackish);
    Cnv_Ellipse(c, B / 2, C / 2 + 1, B / 2 - 0.5f, C / 2 - 1.5f, v->body);
    return;
  }
  if (k == AVH_STEAM || k == AVH_TANK_LOCO) {
    if (front) {
      Cnv_Rect(c, 1, 0, B - 2, 3, kBlackish);
      Cnv_Ellipse(c, B / 2, C * 0.5f, B / 2 - 1.5f, B / 2 - 1.5f, Cnv_Rgb(36, 36, 38));
      Cnv_Rect(c, B / 2 - 1, C - 3, 2, 3, Cnv_Rgb(30, 30, 30));
      HeadLight(c, B / 2 - 0.6f, 2.4f, 1.2f, 1.0f);
      return;
    }
  }
  Cnv_Rect(c, 0.5f, 1, B - 1, C - 1.5f, v->body);
  Cnv_Rect(c, 0, C - 1.2f, B, 1.2f, v->roof);
  Cnv_Rect(c, 0.5f, 2.2f, B - 1, 1.0f, v->trim);
  if (cab) {
    Cnv_Rect(c, 1.5f, C - 4.5f, B / 2 - 2, 2.6f, kWindowDark);
    Cnv_Rect(c, B / 2 + 0.5f, C - 4.5f, B / 2 - 2, 2.6f, kWindowDark);
    HeadLight(c, 1.2f, 1.4f, 1.2f, 0.9f);
    HeadLight(c, B - 2.4f, 1.4f, 1.2f, 0.9f);
  } else if (k == AVH_COACH || k == AVH_EMU_MIDDLE || k == AVH_BAGGAGE) {
    Cnv_Rect(c, B / 2 - 1.5f, 1.2f, 3, C - 3, Cnv_Shade(v->body, 0.7f));
  }
  if (!IsRoad(k) && k != AVH_TRAM_HEAD && k != AVH_TRAM_MIDDLE && k != AVH_TRAM_CLASSIC) {
    Cnv_Rect(c, 0.5f, 0.2f, 1.6f, 1.2f, kBuffer);
    Cnv_Rect(c, B - 2.1f, 0.2f, 1.6f, 1.2f, kBuffer);
  }
}

// The buildings' style on every view: each surface outlined in a dark shade
// of itself, and nothing darker than a dark grey, so that the outline of a
// black engine still shows against the night and its shadow.
const float kInk = 0.55f, kDarkest = 30.0f / 255.0f;

// Light from the upper left: where a surface begins below another (or below
// the sky) its first row catches the light, and its last row above another
// surface lies in shade, so panels, roofs, tanks and loads read as solids.
// At zoom 1 a surface is too few pixels for it.
void Bevel(Canvas* c) {
  if (c->zoom < 2) return;
  const int w = c->pw, h = c->ph;
  std::vector<float> f(size_t(w) * size_t(h), 1.0f);
  auto at = [&](int x, int y) { return &c->rgba[(size_t(y) * size_t(w) + size_t(x)) * 4]; };
  auto differs = [&](const float* a, const float* b) {
    if (b[3] < 0.4f) return true;
    float d = 0;
    for (int k = 0; k < 3; ++k) d += std::fabs(a[k] / a[3] - b[k] / b[3]);
    return d > 0.12f;
  };
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const float* p = at(x, y);
      const size_t i = size_t(y) * size_t(w) + size_t(x);
      if (p[3] < 0.4f || c->tags[i]) continue;
      if (y == 0 || differs(p, at(x, y - 1)) || (x > 0 && differs(p, at(x - 1, y)))) f[i] = 1.16f;
      else if (y + 1 < h && differs(p, at(x, y + 1))) f[i] = 0.84f;
    }
  for (size_t i = 0; i < f.size(); ++i)
    for (int k = 0; k < 3; ++k) c->rgba[i * 4 + size_t(k)] = std::min(c->rgba[i * 4 + 3], c->rgba[i * 4 + size_t(k)] * f[i]);
}

void Finish(Canvas* c) {
  Bevel(c);
  Cnv_InkEdges(c, kInk, float(c->x0), float(c->y0), float(c->w), float(c->h));
  for (size_t i = 0; i < c->tags.size(); ++i) {
    float* p = &c->rgba[i * 4];
    if (p[3] < 0.4f) continue;
    for (int k = 0; k < 3; ++k) p[k] = std::max(p[k], kDarkest * p[3]);
  }
}

void Mirror(std::vector<u32>* px, int w, int h) {
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w / 2; ++x) std::swap((*px)[size_t(y * w + x)], (*px)[size_t(y * w + w - 1 - x)]);
}

}  // namespace

int Avh_SetCount(void) { return int(Catalogue().size()); }
const AvhSet* Avh_Set(int i) { return i >= 0 && i < Avh_SetCount() ? &Catalogue()[size_t(i)] : nullptr; }
const AvhSet* Avh_FindSet(u16 number) {
  for (const AvhSet& s : Catalogue())
    if (s.number == number) return &s;
  return nullptr;
}

int Avh_HasView(const AvhVehicle* v, int view) {
  const u32 f = v->flags;
  const bool dbl = (f & GFX_VF_DOUBLE) != 0;
  switch (view) {
    case AVH_SIDE_1_LONG:
    case AVH_SIDE_2_LONG:
    case AVH_TOP_1_LONG:
    case AVH_TOP_2_LONG: return dbl;
    case AVH_SIDE_1_ALT: return (f & GFX_VF_EXTRA_1) != 0;
    case AVH_SIDE_1_ALT_LONG: return (f & GFX_VF_EXTRA_1) && dbl;
    case AVH_SIDE_2_ALT: return (f & GFX_VF_EXTRA_2) != 0;
    case AVH_SIDE_2_ALT_LONG: return (f & GFX_VF_EXTRA_2) && dbl;
    default: return view >= 0 && view < AVH_VIEWS;
  }
}

void Avh_View(const AvhVehicle* v, int view, int zoom, std::vector<u32>* px, int* w, int* h) {
  Canvas c;
  int L = v->length, A = v->a, B = v->b, C = v->c;
  bool mirror = false;
  // Seen from above a body as wide as the file allows stands a column in
  // from each edge, so it is about as wide as its side pictures are high
  // and a train keeps its width where it turns from one into the other.
  const int m = B >= 11 ? 1 : 0;
  AvhVehicle narrow = *v;
  narrow.b = u16(B - 2 * m);
  switch (view) {
    case AVH_SIDE_1:
    case AVH_SIDE_2:
    case AVH_SIDE_1_LONG:
    case AVH_SIDE_2_LONG:
    case AVH_SIDE_1_ALT:
    case AVH_SIDE_2_ALT:
    case AVH_SIDE_1_ALT_LONG:
    case AVH_SIDE_2_ALT_LONG:
      Cnv_Init(&c, zoom, 0, 0, L, A);
      DrawSide(&c, v, view >= AVH_SIDE_1_ALT);
      mirror = view == AVH_SIDE_2 || view == AVH_SIDE_2_LONG || view == AVH_SIDE_2_ALT || view == AVH_SIDE_2_ALT_LONG;
      break;
    case AVH_TOP_1:
    case AVH_TOP_2:
      Cnv_Init(&c, zoom, -m, 0, B, L / 2);
      DrawTop(&c, &narrow, view == AVH_TOP_1);
      break;
    case AVH_TOP_1_LONG:
    case AVH_TOP_2_LONG:
      // The rear half of a long lengthwise picture: the face below the top
      // view in its top rows, the rest left clear.
      Cnv_Init(&c, zoom, -m, C - L / 2, B, L / 2);
      DrawEnd(&c, &narrow, view == AVH_TOP_2_LONG);
      break;
    default:
      Cnv_Init(&c, zoom, -m, 0, B, C);
      DrawEnd(&c, &narrow, view == AVH_END_2);
      break;
  }
  Finish(&c);
  *w = c.pw;
  *h = c.ph;
  px->assign(size_t(c.pw) * size_t(c.ph), 0);
  Cnv_Export(&c, px->data());
  // Shadows are the compositor's business for vehicles: no darken markers.
  for (u32& p : *px)
    if (p == CNV_DARKEN) p = CNV_TRANSPARENT;
  if (mirror) Mirror(px, *w, *h);
}

void Avh_Render(const AvhVehicle* v, int zoom, std::vector<u32>* out) {
  out->clear();
  for (int view = 0; view < AVH_ALL_VIEWS; ++view) {
    if (!Avh_HasView(v, view)) continue;
    std::vector<u32> px;
    int w, h;
    Avh_View(v, view, zoom, &px, &w, &h);
    if (view == AVH_TOP_1 || view == AVH_TOP_2 || view == AVH_TOP_1_LONG || view == AVH_TOP_2_LONG) {
      // Top views go column by column.
      for (int x = 0; x < w; ++x)
        for (int y = 0; y < h; ++y) out->push_back(px[size_t(y * w + x)]);
    } else {
      out->insert(out->end(), px.begin(), px.end());
    }
  }
}

u32 Avh_ZoomRecordFlags(const AvhVehicle* v) {
  u32 f = 2;
  if (v->flags & GFX_VF_EXTRA_VIEWS) f |= 1;
  if (v->flags & GFX_VF_DOUBLE) f |= 4;
  if (v->flags & GFX_VF_EXTRA_1) f |= 8;
  if (v->flags & GFX_VF_EXTRA_2) f |= 16;
  return f;
}
