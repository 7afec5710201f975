/*
 * Derives the options of a record form and puts fund account drop-downs into its grid. A request
 * first decides the button's word, then reaches the page's options only when it is to be handed
 * over. A drop-down's behaviour comes from the form's mode and from whether the field brings a
 * choice callback.
 */
#include "ui_kit/forms/record_form_page.h"

#include "ui_kit/elements/responsive_grid.h"
#include "ui_kit/forms/form_field.h"

#include <QPointer>

namespace pelvora {

QString recordFormSaveLabel(FormMode mode, bool approving, const QString& createLabel) {
    // Approval wins over the mode, so a request opened for editing still gets the confirm word.
    if (approving)
        return kit_texts::confirm;
    return mode == FormMode::edit ? kit_texts::edit : createLabel;
}

FormPage::Options recordFormOptions(FormMode mode, QString title, std::optional<qint64> request,
                                    const QString& createLabel, bool handOver) {
    return {mode, std::move(title), recordFormSaveLabel(mode, request.has_value(), createLabel),
            handOver ? request : std::nullopt};
}

AccountDropdownField* addAccountField(FormPage* form, FormAccountField field,
                                      const AccountDropdownUseCases& accounts) {
    // Read before onChosen is moved into the listener below, since the check at the end still
    // needs the answer.
    const bool chosen = static_cast<bool>(field.onChosen);
    AccountDropdownField::Options options;
    options.label = std::move(field.label);
    options.validationMessage = std::move(field.validationMessage);
    options.note = std::move(field.note);
    options.fundId = field.fundId;
    options.category = field.category;
    options.readOnly = form->isReadOnly();
    if (!chosen)
        options.selectedId = field.shownId.value_or(0);
    else if (!form->isNew() && !field.proposedOnRecord)
        options.selectedId = 0;
    if (chosen && !form->isReadOnly())
        options.listener = [form = QPointer<FormPage>(form),
                            onChosen = std::move(field.onChosen)](std::optional<FundAccountRef> account) {
            // The QPointer turns null with the form, so a late choice is dropped.
            if (form)
                onChosen(std::move(account));
        };
    ResponsiveGrid* grid = form->grid();
    auto* dropdown = new AccountDropdownField(std::move(options), accounts, grid->parentWidget());
    dropdown->setObjectName(field.objectName);
    if (chosen && field.checked)
        form->validator().add(dropdown->formField());
    grid->addWidget(dropdown);
    return dropdown;
}

} // namespace pelvora
