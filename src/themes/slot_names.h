// The names of the image slots: the button set, and the icon sets of the menu and the
// toolbar (which share their names).
#pragma once

// Slot names of the Buttons set, in the order SlotNames returns them. Each name is both a key
// looked up in the theme's [Buttons] section and the name the built-in pictures are matched
// against.
inline constexpr const char* kButtonSlots[] = {"Convert", "InFiles", "InFolder"};
// SlotNames returns this one array for both the menu and the toolbar set, so each name is a slot
// in both icon tables and is looked up in the theme's [Icons] section. Names that also appear
// among the buttons live in a separate table and do not clash.
inline constexpr const char* kIconSlots[] = {"New",
                                             "Add",
                                             "InFiles",
                                             "InFolder",
                                             "OutFolder",
                                             "OutFormat",
                                             "FavFolder",
                                             "ImportFiles",
                                             "ExportFiles",
                                             "Exit",
                                             "Copy",
                                             "Delete",
                                             "SelectAll",
                                             "Convert",
                                             "Error",
                                             "Preferences",
                                             "CustomConverter",
                                             "Help",
                                             "Email",
                                             "Web",
                                             "Updates",
                                             "About"};
