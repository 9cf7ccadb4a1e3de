// The Input/Output window's editing: typed characters, appended lines, the selection, the
// clipboard and saving.
// The engine header comes before Qt's, whose keyword macros would clash with its names.
#include "engine/run/run.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QScrollBar>
#include <algorithm>
#include <cstdio>

#include "shell/window/text_window.h"
#include "shell/window/utf8_cells.h"

namespace korvelan {

// The callback is optional, so nothing happens when none is set.
void TextWindow::set_edit_commands(bool enabled) {
    if (on_edit_commands) on_edit_commands(enabled);
}

// Returns early when nothing is selected, so the callback is told false only when a selection
// actually goes away.
void TextWindow::clear_selection() {
    if (!selection_.active) return;
    selection_.active = false;
    viewport()->update();
    set_edit_commands(false);
}

// After Enter the next line is not stored until something is typed. This keeps an unused empty
// line out of the store until input or Enter needs it.
void TextWindow::open_new_line_if_finished() {
    if (!line_finished_) return;
    store_.start_new_line();
    update_scroll_ranges();
}

void TextWindow::scroll_to_end() {
    horizontalScrollBar()->setValue(0);
    verticalScrollBar()->setValue(verticalScrollBar()->maximum());
}

// The text is cut to kMaxLineLength characters (not bytes) and always goes on a new line. Marking
// the line unfinished lets the final Enter end this line in place and reach on_line_ended, just as
// a typed line would.
void TextWindow::append_line(std::string_view text) {
    text = text.substr(0, static_cast<std::size_t>(utf8::byte_of_char(text, TextStore::kMaxLineLength)));
    store_.start_new_line();
    line_finished_ = false;
    store_.append_to_last_line(text);
    store_.note_width(utf8::cells(text));
    update_scroll_ranges();
    caret_line_ = store_.line_count() - 1;
    caret_column_ = 0;
    type_char(13);
}

// Records the 1-based number of the current last line, which show_output_line then inserts above.
void TextWindow::hold_input() { input_from_ = store_.line_count(); }

void TextWindow::show_output_line(std::string_view text) {
    text = text.substr(0, static_cast<std::size_t>(utf8::byte_of_char(text, TextStore::kMaxLineLength)));
    QScrollBar* v = verticalScrollBar();
    // The view follows new output only when it was already scrolled to the bottom.
    const bool at_bottom = v->value() >= v->maximum();
    const int lines = store_.line_count();
    // With nothing held, output goes after a finished last line, or above the line still being
    // typed.
    const int before = input_from_ > 0 ? input_from_ : (line_finished_ ? 0 : lines);
    if (before < 1 || before > lines) {
        store_.start_new_line();
        store_.append_to_last_line(text);
    } else {
        store_.insert_line(before, text);
        // A full store is emptied but for the input, which the new line then stands above.
        const int input = store_.line_count() - (lines - before);
        if (input_from_ > 0) input_from_ = input;
        if (input != before + 1) clear_selection();
        else if (selection_.active && selection_.line >= before - 1) ++selection_.line;
        for (int i = input; i <= store_.line_count(); ++i) store_.note_width(utf8::cells(store_.line(i)));
    }
    store_.note_width(utf8::cells(text));
    update_scroll_ranges();
    if (at_bottom) v->setValue(v->maximum());
    finish_typing();
}

// Any held input ends here. Enter on a line not yet opened stores an empty line. line_finished_
// makes the next typed byte open a fresh line. The host is called last, once the caret and store
// are consistent.
void TextWindow::type_enter() {
    input_from_ = 0;
    open_new_line_if_finished();
    caret_line_ = store_.line_count() - 1;
    caret_column_ = 0;
    line_finished_ = true;
    scroll_to_end();
    if (on_line_ended) on_line_ended();
}

// One byte of a typed character: the bytes that continue a UTF-8 character follow their first
// byte, or are dropped with it when the line already holds its most characters.
void TextWindow::type_printable(char c) {
    open_new_line_if_finished();
    line_finished_ = false;
    if (utf8::continues(c)) {
        if (dropping_char_) return;
    } else {
        // Whether to drop is decided at a character's first byte, so its continuation bytes share
        // that fate and a character is never split. At 500 characters, both bytes of a two-byte
        // character are dropped.
        dropping_char_ = utf8::chars(store_.last_line()) >= TextStore::kMaxLineLength;
        if (dropping_char_) return;
    }
    // Opening a blank and then overwriting it inserts the byte at the caret. caret_column_ counts
    // bytes, not cells.
    store_.insert_blank_at_column(caret_column_);
    store_.store_char_at_column(c, caret_column_);
    ++caret_column_;
    const int cell = caret_cell();
    store_.note_width(cell);
    update_scroll_ranges();
    // Keeps the caret cell visible. With 80 visible columns and the scroll at 0, cell 80 scrolls
    // to 1.
    const int columns = std::max(1, viewport()->width() / char_width_);
    QScrollBar* h = horizontalScrollBar();
    if (cell - h->value() >= columns) h->setValue(cell - columns + 1);
}

// Converts the caret's byte position in the last line into a screen cell.
int TextWindow::caret_cell() const { return utf8::cell_of(store_.last_line(), caret_column_); }

void TextWindow::finish_typing() {
    caret_line_ = store_.line_count() - 1;
    // After a finished line, the caret is drawn on the line below, where the next typed byte will
    // open a line.
    if (caret_column_ == 0 && line_finished_) ++caret_line_;
    viewport()->update();
}

void TextWindow::type_char(unsigned char c) {
    clear_selection();
    if (c == 8) {
        // Backspace works only inside the unfinished last line and removes every byte of the
        // character before the caret.
        if (caret_column_ > 0 && !line_finished_) {
            const int start = utf8::previous_char(store_.last_line(), caret_column_);
            store_.delete_chars(store_.line_count(), start, caret_column_ - start);
            caret_column_ = start;
        }
    } else if (c == 9) {
        // Blanks up to the next tab stop; none more once the line is full.
        for (int before = -1; before != caret_column_;) {
            before = caret_column_;
            type_printable(' ');
            if (caret_cell() % kTabStop == 0) break;
        }
    } else if (c == 13) {
        type_enter();
    } else if (c >= 32 && c != 127) {
        type_printable(static_cast<char>(c));
    }
    // Other control characters (a pasted LF among them) would end up inside an answer or a
    // file name: they are dropped.
    finish_typing();
}

void TextWindow::type_text(std::string_view text) {
    // The limit counts characters, so a multi-byte character is kept whole.
    text = text.substr(0, static_cast<std::size_t>(utf8::byte_of_char(text, kMaxPaste)));
    for (std::size_t i = 0; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        // A line end of LF alone ends the line as CR does; the LF of CR LF is part of the CR's.
        if (c == '\n') {
            if (i == 0 || text[i - 1] != '\r') type_char(13);
            continue;
        }
        type_char(c);
    }
}

bool TextWindow::copy_selection() {
    // Selection columns are characters. They are converted to byte offsets of that one line, and
    // an empty range leaves the clipboard untouched.
    if (!selection_.active || selection_.end <= selection_.first) return false;
    const std::string_view text = store_.line(selection_.line + 1);
    const int first = utf8::byte_of(text, selection_.first);
    const int end = utf8::byte_of(text, selection_.end);
    if (end <= first) return false;
    const std::string_view chosen = text.substr(static_cast<std::size_t>(first), static_cast<std::size_t>(end - first));
    QApplication::clipboard()->setText(QString::fromUtf8(chosen.data(), static_cast<qsizetype>(chosen.size())));
    return true;
}

void TextWindow::cut_selection() {
    // Deleting only after a successful copy means an empty selection loses nothing.
    if (copy_selection()) delete_selection();
}

void TextWindow::paste_clipboard() {
    // Only the bytes before the first NUL are typed.
    const QByteArray text = QApplication::clipboard()->text().toUtf8();
    const qsizetype nul = text.indexOf('\0');
    const QByteArray part = nul < 0 ? text : text.left(nul);
    type_text(std::string_view(part.constData(), static_cast<std::size_t>(part.size())));
}

void TextWindow::delete_selection() {
    if (!selection_.active) return;
    const std::string_view text = store_.line(selection_.line + 1);
    const int first = utf8::byte_of(text, selection_.first);
    const int end = utf8::byte_of(text, selection_.end);
    const int count = end - first;
    store_.delete_chars(selection_.line + 1, first, count);
    caret_line_ = store_.line_count() - 1;
    // Only a selection on the caret's line moves the caret. With the caret at byte 10 and bytes
    // 2..5 removed, it goes to 7; a caret at 4, inside the range, goes to 2.
    if (selection_.line == caret_line_ && first < caret_column_)
        caret_column_ = caret_column_ > end ? caret_column_ - count : first;
    clear_selection();
}

std::string TextWindow::save_text_store(const std::string& path) const {
    // Binary mode writes CR LF exactly as given, after every line including the last. The first
    // failed write stops the loop, and an fclose failure is reported only when no earlier error
    // was.
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return "Cannot create file";
    std::string message;
    for (int i = 1; i <= store_.line_count(); ++i) {
        const std::string_view text = store_.line(i);
        if (std::fwrite(text.data(), 1, text.size(), file) != text.size() || std::fputs("\r\n", file) < 0) {
            message = "I/O error while writing file";
            break;
        }
    }
    if (std::fclose(file) != 0 && message.empty()) message = "I/O error while writing file";
    return message;
}

// Returns an empty name when the dialog is cancelled or nothing is chosen. Overwriting an existing
// file asks for confirmation, and a name without an extension gets .txt.
std::string TextWindow::ask_save_file_name() {
    // The dialog starts in the current folder, as the file prompts do, not in the last one visited.
    QFileDialog dialog(nullptr, QString(), QDir::currentPath());
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilters({"Text Files (*.txt)", "All Files (*.*)"});
    dialog.setDefaultSuffix("txt");
    dialog.setOption(QFileDialog::DontConfirmOverwrite, false);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return dialog.selectedFiles().first().toStdString();
}

bool TextWindow::save(bool ask_always) {
    // The name and title change only when a name is chosen. That name is kept even when writing
    // then fails, and the failure is shown in a warning box.
    if (ask_always || file_name_.empty()) {
        std::string name = ask_save_file_name();
        if (name.empty()) return false;
        file_name_ = name;
        setWindowTitle(QFileInfo(QString::fromStdString(name)).fileName());
    }
    const std::string message = save_text_store(file_name_);
    if (!message.empty())
        QMessageBox::warning(nullptr, QString::fromLatin1(kProgramWord), QString::fromStdString(message));
    return message.empty();
}

}  // namespace korvelan
