/*
 * Holds the JSON texts from which MainInput and PlayerInput build their action sets through
 * InputActionWrapper. The map and action names here are the strings those constructors look up, so
 * renaming one on only one side makes construction throw ArgumentError. Including the header
 * matters: its extern declarations give these const objects external linkage, without which other
 * source files could not link to them.
 */
#include "input/actions/input_definitions.hpp"

namespace ck::input {

// The action sets as the program carries them; assets/input/input/ holds the same
// definitions as files for editors and checks (a test keeps the two equal).
const std::string_view kMainInputDefinition = R"json(
{
    "name": "MainInput",
    "maps": [
        {
            "name": "Player",
            "id": "484e6dde-6397-4f8e-a990-d70985155127",
            "actions": [
                {
                    "name": "TouchDelta",
                    "type": "Value",
                    "id": "1a5d0f74-1c54-4d04-9172-dbf4ab2c479d",
                    "expectedControlType": "Vector2",
                    "processors": "",
                    "interactions": ""
                }
            ],
            "bindings": [
                {
                    "name": "",
                    "id": "3dbb9a60-f46b-414a-9827-ec906c3b63a4",
                    "path": "<Touchscreen>/delta",
                    "interactions": "",
                    "processors": "",
                    "groups": "",
                    "action": "TouchDelta",
                    "isComposite": false,
                    "isPartOfComposite": false
                }
            ]
        }
    ],
    "controlSchemes": []
}
)json";

// Names tie the parts of this text together. The binding's "action" value refers to the action
// called "Move", and its "groups" value matches the scheme's "bindingGroup". The scheme's own
// name, "Joystick", is also what JoystickScheme searches for, and a failed search there throws
// ArgumentError. Changing any of these strings therefore means changing its counterpart too.
// "Shoot" is declared as an action but has no entry under "bindings".
const std::string_view kPlayerInputDefinition = R"json(
{
    "name": "PlayerInput",
    "maps": [
        {
            "name": "Player",
            "id": "502fb69c-7390-41df-8e2a-718c2314b304",
            "actions": [
                {
                    "name": "Move",
                    "type": "Value",
                    "id": "8b523316-945c-4f04-9550-5e2c2512b5c5",
                    "expectedControlType": "Vector2",
                    "processors": "",
                    "interactions": ""
                },
                {
                    "name": "Shoot",
                    "type": "Button",
                    "id": "af35a196-7c4e-49a4-bd1a-cdc1e5b48f86",
                    "expectedControlType": "Button",
                    "processors": "",
                    "interactions": ""
                }
            ],
            "bindings": [
                {
                    "name": "",
                    "id": "e6c4a213-2be3-42de-bfab-1e443801ffe5",
                    "path": "<Joystick>/stick",
                    "interactions": "",
                    "processors": "",
                    "groups": "Joystick",
                    "action": "Move",
                    "isComposite": false,
                    "isPartOfComposite": false
                }
            ]
        }
    ],
    "controlSchemes": [
        {
            "name": "Joystick",
            "bindingGroup": "Joystick",
            "devices": [
                {
                    "devicePath": "<Joystick>",
                    "isOptional": false,
                    "isOR": false
                }
            ]
        }
    ]
}
)json";

}  // namespace ck::input
