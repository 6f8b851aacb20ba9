/*
 * Turns one typed rule for one field into a list of edits, shows them, and hands them over only
 * when the player confirms. preview() parses the text, has evaluateChange work out the result for
 * the chosen records and keeps the edits in a member that the other methods share. Changing the
 * field or the text empties that member, so apply() needs a fresh, successful preview() before it.
 * A refused change keeps no edits and lists the records that block it instead. PreviewRows is the
 * flat table model behind both lists.
 */
#include "editor/BulkChangeDialog.h"

#include "save/SaveRecords.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include <utility>

namespace {

// Must match the headings in headerData and the five texts that listEdits and listRefusal put in
// each row.
constexpr int PreviewColumns = 5;

} // namespace

PreviewRows::PreviewRows(QObject* parent)
    : QAbstractTableModel(parent)
{
}

// A valid parent is a cell, and cells of a flat table have no children, so only the root has rows.
int PreviewRows::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(rows.size());
}

int PreviewRows::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : PreviewColumns;
}

// A row with fewer texts than columns gives an empty cell, since value() returns an empty string
// past the end.
QVariant PreviewRows::data(const QModelIndex& index, int role) const
{
    if (role != Qt::DisplayRole || !index.isValid() || index.row() >= int(rows.size()))
        return QVariant();
    return rows[std::size_t(index.row())].value(index.column());
}

QVariant PreviewRows::headerData(int section, Qt::Orientation orientation, int role) const
{
    static const QStringList headings = { QStringLiteral("번호"), QStringLiteral("이름"), QStringLiteral("항목"),
                                          QStringLiteral("이전 값"), QStringLiteral("새 값") };
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    return headings.value(section);
}

// Replaces all rows at once. The swap has to sit between the begin and end of the reset, so that
// attached views drop their old indexes and read the new row count; an empty list clears the
// table.
void PreviewRows::show(std::vector<QStringList> shown)
{
    beginResetModel();
    rows = std::move(shown);
    endResetModel();
}

// hooks is kept by reference, so the caller's object must outlive the dialog.
BulkChangeDialog::BulkChangeDialog(RecordKind kind, std::vector<int> chosen, const RosterHooks& hooks, QWidget* parent)
    : QDialog(parent)
    , kind(kind)
    , records(std::move(chosen))
    , hooks(hooks)
    , names(kind, hooks)
{
    setObjectName(QStringLiteral("BulkChangeDialog"));
    // Counts records, not chosen: chosen has already been moved from by the time the body runs.
    setWindowTitle(QStringLiteral("일괄 변경: %1 %2%3")
                       .arg(QString::fromUtf8(recordKindTitle(kind)))
                       .arg(records.size())
                       .arg(kind == RecordKind::Knight ? QStringLiteral("명") : QStringLiteral("곳")));
    setWindowModality(Qt::WindowModal);
    names.refresh();

    fieldBox = new QComboBox(this);
    fieldBox->setObjectName(QStringLiteral("BulkField"));
    // The label is only shown; the key travels as item data, and preview() and listRefusal() look
    // the field up by it.
    for (const RecordField& field : fieldsOf(kind))
        fieldBox->addItem(QString::fromUtf8(field.label), QString::fromUtf8(field.key));
    valueBox = new QLineEdit(this);
    valueBox->setObjectName(QStringLiteral("BulkValue"));
    valueBox->setPlaceholderText(QStringLiteral("값, max, min, +N, -N, 또는 다른 필드 (예: 최대체력)"));

    problemLabel = new QLabel(this);
    problemLabel->setObjectName(QStringLiteral("BulkProblem"));
    // Record names and parser messages end up in this label; as plain text, characters such as <
    // in them appear literally.
    problemLabel->setTextFormat(Qt::PlainText);
    problemLabel->setWordWrap(true);
    problemLabel->hide();

    previewRows = new PreviewRows(this);
    previewTable = new QTableView(this);
    previewTable->setObjectName(QStringLiteral("BulkPreviewTable"));
    previewTable->setModel(previewRows);
    previewTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    previewTable->verticalHeader()->hide();
    previewTable->horizontalHeader()->setStretchLastSection(true);

    auto* buttons = new QDialogButtonBox(this);
    previewButton = buttons->addButton(QStringLiteral("미리 보기(&P)"), QDialogButtonBox::ActionRole);
    previewButton->setObjectName(QStringLiteral("BulkPreview"));
    applyButton = buttons->addButton(QStringLiteral("적용(&A)"), QDialogButtonBox::AcceptRole);
    applyButton->setObjectName(QStringLiteral("BulkApply"));
    applyButton->setEnabled(false);
    QPushButton* cancel = buttons->addButton(QStringLiteral("취소"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("BulkCancel"));
    connect(previewButton, &QPushButton::clicked, this, &BulkChangeDialog::preview);
    connect(applyButton, &QPushButton::clicked, this, &BulkChangeDialog::apply);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // What was previewed is what is applied: a change edited afterwards is previewed again first.
    connect(fieldBox, &QComboBox::currentIndexChanged, this, &BulkChangeDialog::changeEdited);
    connect(valueBox, &QLineEdit::textChanged, this, &BulkChangeDialog::changeEdited);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("필드(&F)"), fieldBox);
    form->addRow(QStringLiteral("새 값(&V)"), valueBox);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(problemLabel);
    layout->addWidget(previewTable, 1);
    layout->addWidget(buttons);
    resize(640, 420);
}

// Connected only after the field list is filled, because adding the first item already changes the
// index and this slot needs applyButton to exist. The rows listed earlier stay visible until the
// next preview; only the edits behind them are dropped.
void BulkChangeDialog::changeEdited()
{
    edits.clear();
    applyButton->setEnabled(false);
}

QString BulkChangeDialog::recordText(int index) const
{
    return QString::fromStdString(recordName(hooks.image(), kind, index));
}

// Starts by discarding the earlier result, so each early return leaves no edits, an empty or
// refusal table and a disabled apply button.
bool BulkChangeDialog::preview()
{
    edits.clear();
    applyButton->setEnabled(false);
    previewRows->show({});
    const RecordField* field = fieldByName(kind, fieldBox->currentData().toString().toStdString());
    BulkChange change;
    change.field = field;
    std::string problem;
    // The null test comes first because the parser takes the field by reference. Spaces around the
    // typed text are ignored.
    if (!field || !parseValueExpression(*field, valueBox->text().trimmed().toStdString(), change.value, problem)) {
        problemLabel->setText(QStringLiteral("이 값은 읽을 수 없습니다: %1").arg(QString::fromStdString(problem)));
        problemLabel->show();
        return false;
    }
    const BulkResult result = evaluateChange(hooks.image(), records, change);
    if (result.refused) {
        listRefusal(result);
        return false;
    }
    // Stored before listEdits(), which reads the member rather than the result.
    edits = result.edits;
    listEdits();
    problemLabel->setText(edits.empty() ? QStringLiteral("바뀌는 값이 없습니다.")
                                        : QStringLiteral("%1개의 값이 바뀝니다.").arg(edits.size()));
    problemLabel->show();
    // An accepted change may still have no edits, for instance when the chosen records already
    // hold the value. Then the label says so, apply stays disabled and the return value is false.
    applyButton->setEnabled(!edits.empty());
    return !edits.empty();
}

void BulkChangeDialog::listEdits()
{
    std::vector<QStringList> rows;
    for (const FieldEdit& edit : edits)
        rows.push_back({ QString::number(edit.index + 1), recordText(edit.index), QString::fromUtf8(edit.field->label),
                         names.valueText(*edit.field, edit.oldValue), names.valueText(*edit.field, edit.newValue) });
    previewRows->show(std::move(rows));
}

// Names at most five records and adds the total when there is more than one. With 7 refused
// knights the text holds five names, then … and (7명); with exactly 5 there is no …, and a single
// record is named without a count.
QString BulkChangeDialog::refusedRecordsText(const std::vector<int>& refused) const
{
    // Numbered from 1, as the window numbers records (qvd's own message counts from 0).
    constexpr std::size_t MostNamed = 5;
    QStringList named;
    // Trimmed so that a record with an empty name leaves just its number, without a trailing
    // space.
    for (std::size_t i = 0; i < refused.size() && i < MostNamed; ++i)
        named << QStringLiteral("%1 %2").arg(refused[i] + 1).arg(recordText(refused[i])).trimmed();
    if (refused.size() > MostNamed)
        named << QStringLiteral("…");
    const QString listed
        = QStringLiteral("%1 %2").arg(QString::fromUtf8(recordKindTitle(kind)), named.join(QStringLiteral(", ")));
    // Knights counted in 명, cities in 곳, as the rest of the window counts them.
    return refused.size() == 1 ? listed
                               : QStringLiteral("%1 (%2%3)")
                                     .arg(listed)
                                     .arg(refused.size())
                                     .arg(kind == RecordKind::Knight ? QStringLiteral("명") : QStringLiteral("곳"));
}

// Called from preview() once the field has been found, so the field is used here without a null
// test. A refusal that names no records shows the problem text and an empty table; otherwise the
// label gives the field's range.
void BulkChangeDialog::listRefusal(const BulkResult& result)
{
    const RecordField* field = fieldByName(kind, fieldBox->currentData().toString().toStdString());
    problemLabel->setText(
        result.refusedRecords.empty()
            ? QStringLiteral("이 변경은 할 수 없습니다: %1").arg(QString::fromStdString(result.problem))
            : QStringLiteral("범위를 벗어나는 기록이 있어 변경 전체를 하지 않습니다: %1: 범위(%2)를 벗어납니다")
                  .arg(refusedRecordsText(result.refusedRecords), QString::fromStdString(fieldRange(*field))));
    problemLabel->show();
    // The rows the refusal concerns, with the value each holds now.
    std::vector<QStringList> rows;
    // Lists all the refused records, unlike the label, which stops at five. The last column holds
    // a fixed out-of-range text in place of a new value.
    for (const int index : result.refusedRecords)
        rows.push_back({ QString::number(index + 1), recordText(index), QString::fromUtf8(field->label),
                         names.valueText(*field, readField(hooks.image(), *field, index)), QStringLiteral("범위 밖") });
    previewRows->show(std::move(rows));
}

// Can be called directly as well as by the button, so it checks for edits itself; that check also
// makes front() below valid.
void BulkChangeDialog::apply()
{
    if (edits.empty())
        return;
    // The count is of edits, not of chosen records: with 12 knights chosen and 9 edits, the step
    // is named with 9명. The edits come from one previewed field, so the first one's label serves
    // for the whole step.
    const QString stepName = QStringLiteral("일괄 변경: %1 %2%3 %4")
                                 .arg(QString::fromUtf8(recordKindTitle(kind)))
                                 .arg(edits.size())
                                 .arg(kind == RecordKind::Knight ? QStringLiteral("명") : QStringLiteral("곳"))
                                 .arg(QString::fromUtf8(edits.front().field->label));
    hooks.applyEdits(edits, stepName);
    accept();
}
