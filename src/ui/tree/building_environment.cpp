#include "ui/tree/building_environment.h"

namespace ui {

namespace {
// Views are built on the main thread only; each thread would see only its own builds all the same.
thread_local const EnvironmentValues* building = nullptr;
}  // namespace

const EnvironmentValues* buildingEnvironment() { return building; }

BuildingEnvironment::BuildingEnvironment(const EnvironmentValues& env) : previous_(building) { building = &env; }

BuildingEnvironment::~BuildingEnvironment() { building = previous_; }

}  // namespace ui
