#include "editors/dienste.h"

#include "dialogs/mapping_dienst.h"
#include "editors/mapping_parameter_dialog.h"

void EditorsDiensteAnmelden() {
    mappingParameterDienst = MappingParameterAusfuehren;
}
