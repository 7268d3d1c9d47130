#pragma once
// Marks a text that a front end shows the operator in the operator's
// language. The text stays as it is, German, the source of the translations:
// rmk40mon's translation file takes the marked texts in with their context
// (lupdate reads this mark as Qt's QT_TRANSLATE_NOOP), and the monitor looks
// each one up when it shows it. Texts a file or a peer keeps are never marked.

#define RMK40_SHOWN_TEXT(context, text) text
