#include "engine/addons/ui/VzUI.h"

// The widget loaders build nothing yet: an element of these kinds yields no widget, as an
// element whose owner answers nothing does.
namespace vudizi::addons::ui {

Ref<VzSprite> VzUI::_loadNumericStepper(const pugi::xml_node&, bool) { return nullptr; }
Ref<VzSprite> VzUI::_loadBar(const pugi::xml_node&) { return nullptr; }
Ref<VzSprite> VzUI::_loadDropDownMenu(const pugi::xml_node&) { return nullptr; }
Ref<VzSprite> VzUI::_loadTabMenu(const pugi::xml_node&) { return nullptr; }
Ref<VzSprite> VzUI::_loadSprite(const pugi::xml_node&) { return nullptr; }
Ref<VzSprite> VzUI::_load9SliceSprite(const pugi::xml_node&, const std::string&) { return nullptr; }
Ref<VzSprite> VzUI::_loadBox(const pugi::xml_node&) { return nullptr; }
Ref<VzSprite> VzUI::_loadRegion(const pugi::xml_node&) { return nullptr; }
Ref<VzSprite> VzUI::_loadLine(const pugi::xml_node&) { return nullptr; }
Ref<VzSprite> VzUI::_loadTileTest(const pugi::xml_node&) { return nullptr; }

} // namespace vudizi::addons::ui
