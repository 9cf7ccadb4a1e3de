/*
 * Builds the Initial Settings dialog: four text boxes and two Yes/No pairs, filled from the
 * running settings by set_choice once every widget exists. accept checks the boxes with
 * refused_settings. When any box is refused, the dialog stays open, those boxes go back to their
 * running values and a note names them. Otherwise the dialog closes and apply_settings_choice
 * changes the running settings and rewrites the file, and its status is kept for write_status.
 */
#include "shell/dialogs/initial_settings_dialog.h"

#include <QButtonGroup>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>

#include "shell/dialogs/dialog_parts.h"

namespace korvelan {

namespace {

constexpr int kBoxLength = 32000;

// A Yes/No pair of its own, in one row.
QWidget* yes_no_row(QWidget* owner, QRadioButton*& yes, QRadioButton*& no) {
    auto* row = new QWidget(owner);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    yes = new QRadioButton("Yes");
    no = new QRadioButton("No");
    // The group is owned by the row and holds only these two buttons, so the prompt pair and the
    // Welcome pair are exclusive each on its own.
    auto* group = new QButtonGroup(row);
    group->addButton(yes);
    group->addButton(no);
    layout->addWidget(yes);
    layout->addWidget(no);
    layout->addStretch();
    return row;
}

}  // namespace

InitialSettingsDialog::InitialSettingsDialog(InitialSettings& running, std::string settings_path,
                                             ConsoleWindowServices& console, HelpRequest help,
                                             QWidget* parent)
    : QDialog(parent), running_(running), path_(std::move(settings_path)), console_(console) {
    setWindowTitle("Korvelan Initial Settings");
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel("When KORVELAN restarts:"));
    auto* form = new QFormLayout;
    form->setRowWrapPolicy(QFormLayout::WrapAllRows);
    editor_ = text_box("", kBoxLength);
    spreadsheet_ = text_box("", kBoxLength);
    filter_ = text_box("", kBoxLength);
    temp_ = text_box("", kBoxLength);
    form->addRow("Editor path: (if output tables do not display, change this)", editor_);
    form->addRow("Excel path:", spreadsheet_);
    form->addRow("Filter for file selection:", filter_);
    form->addRow("Temporary directory for work files:", temp_);
    form->addRow("Prompt for output file name?", yes_no_row(this, prompt_yes_, prompt_no_));
    form->addRow("Show \"Welcome\" help?", yes_no_row(this, welcome_yes_, welcome_no_));
    layout->addLayout(form);
    note_ = new QLabel;
    note_->setWordWrap(true);
    note_->hide();
    layout->addWidget(note_);
    layout->addWidget(new QLabel("To reset to default values, delete file \"Korvelan.ini\" and restart Korvelan."));
    add_ok_cancel_help(*this, *layout, help, help_context::kInitialSettings);
    // Runs last, because it writes to every box and button created above.
    set_choice(settings_shown(running_));
}

SettingsChoice InitialSettingsDialog::choice() const {
    SettingsChoice c;
    c.editor = stext(editor_->currentText());
    c.spreadsheet = stext(spreadsheet_->currentText());
    c.filter = stext(filter_->currentText());
    c.temp_directory = stext(temp_->currentText());
    c.report_prompt = !prompt_no_->isChecked();
    c.welcome = !welcome_no_->isChecked();
    return c;
}

void InitialSettingsDialog::set_choice(const SettingsChoice& c) {
    editor_->setEditText(qtext(c.editor));
    spreadsheet_->setEditText(qtext(c.spreadsheet));
    filter_->setEditText(qtext(c.filter));
    temp_->setEditText(qtext(c.temp_directory));
    (c.report_prompt ? prompt_yes_ : prompt_no_)->setChecked(true);
    (c.welcome ? welcome_yes_ : welcome_no_)->setChecked(true);
}

// Empty until a refusal shows the note.
std::string InitialSettingsDialog::refusal_note() const { return note_->isHidden() ? std::string() : stext(note_->text()); }

void InitialSettingsDialog::accept() {
    SettingsChoice c = choice();
    const std::vector<SettingsRefusal> refused = refused_settings(c);
    if (!refused.empty()) {
        const SettingsChoice old = settings_shown(running_);
        std::string note;
        for (const SettingsRefusal& r : refused) {
            // Only the refused boxes are reset; the other boxes keep the user's edits.
            c.*r.box = old.*r.box;
            note += (note.empty() ? "" : "\n") + r.message;
        }
        set_choice(c);
        note_->setText(qtext(note));
        note_->show();
        // The note takes room of its own: the dialog grows rather than squeezing the boxes.
        resize(size().expandedTo(sizeHint()));
        return;
    }
    // The dialog closes as accepted before the settings are applied, and write_status_ is set
    // afterwards.
    QDialog::accept();
    write_status_ = apply_settings_choice(running_, c, path_, console_);
}

}  // namespace korvelan
