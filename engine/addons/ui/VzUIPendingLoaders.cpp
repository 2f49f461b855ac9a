#include "engine/addons/ui/VzUI.h"

// Placeholders until the loading pass and the graphic loaders arrive.
namespace vudizi::addons::ui {

Ref<VzSprite> VzUI::_loadSprite(const pugi::xml_node&) { return nullptr; }
Ref<VzSprite> VzUI::_load9SliceSprite(const pugi::xml_node&, const std::string&) { return nullptr; }
Ref<VzSprite> VzUI::_loadThing(const std::string&, const pugi::xml_node&) { return nullptr; }
void VzUI::_loadTooltip(const Ref<VzSprite>&, const pugi::xml_node&) {}

} // namespace vudizi::addons::ui
