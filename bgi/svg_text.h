// The texts of the SVG picture: characters as XML text that can only ever be text, and labels
// whose characters stand in the 8-pixel cells the screen gives them, in whatever monospace font
// a viewer picks.
//   svg_font_attributes   the font of every label, as attributes for the drawing's root element
//   svg_label_placement   the attribute of a group of labels that puts each label's glyphs in
//                         its cells: its texts give the top left corner of each cell, their
//                         tops counted from the group's top (a y of 0 left out)
//   append_xml_character  one character as XML text: the markup characters as entities, control
//                         characters as their pictures, and what XML cannot hold or a viewer
//                         would not show in a cell of its own (C1 controls, U+FFFE, U+FFFF, the
//                         bidirectional controls and the other format characters) as U+FFFD
//   wide_character        whether fonts draw the character a full em wide (East Asian wide and
//                         fullwidth characters), where other monospace characters take 0.5 or
//                         0.6 em
//   append_label          a text element for the characters whose first cell has its top left
//                         corner at (left, top) of its group, one cell of 8 pixels a character
#pragma once

#include <string>
#include <vector>

extern const char* const svg_font_attributes;
std::string svg_label_placement(int top);

void append_xml_character(std::string& out, unsigned code);
bool wide_character(unsigned code);
void append_label(std::string& out, int left, int top, const std::vector<unsigned>& codes);
