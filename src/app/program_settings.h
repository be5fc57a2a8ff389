#pragma once

#include "app/app.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace app {

class Action;

// A setting's stored text; nothing when none is stored or the action could not read everything
// so far, so that the caller falls back on its default. The one without an action reads in an
// action of its own.
std::optional<std::string> readSetting(Action& action, const std::string& name);
std::optional<std::string> readSetting(App& app, const std::string& name);

using SettingValues = std::vector<std::pair<std::string, std::string>>;
// Stores every value, each under its name, in one transaction: all of them or none. The
// transaction has ended when this returns, whatever the caller's action does next.
bool storeSettings(Action& action, const SettingValues& values);
bool storeSettings(App& app, const SettingValues& values);

} // namespace app
