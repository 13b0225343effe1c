#pragma once

// Internal to the code tables: a fixed table from short codes to CP932 texts.

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>

#include <initializer_list>

namespace quorvex::detail {

struct CodeText {
    const char *code;       // 1 to 3 ASCII bytes, as the record holds them
    const char16_t *text;   // display text, encoded to CP932 once
};

// Built once from its entries; lookups hash a packed integer of the code, so
// they neither allocate nor depend on the table's size. Codes longer than three
// bytes are never listed and find nothing.
class CodeTable final
{
public:
    CodeTable(std::initializer_list<CodeText> entries);

    void insert(QByteArrayView code, const QByteArray &text);
    // The text of code, or fallback when the table does not list it.
    QByteArray value(QByteArrayView code, const QByteArray &fallback = {}) const;
    bool contains(QByteArrayView code) const;

    static quint32 keyOf(QByteArrayView code);

private:
    QHash<quint32, QByteArray> m_texts;
};

// Repeats the full-width space (0x81 0x40) count times.
QByteArray wideSpaces(int count);

} // namespace quorvex::detail
