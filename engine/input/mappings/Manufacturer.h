#pragma once

namespace vudizi::input::mappings {

// The vendor of the platform's gamepad interface; no mapping assigns one.
enum class Manufacturer { GooglePepper, AdobeWindows, Unknown };

} // namespace vudizi::input::mappings
