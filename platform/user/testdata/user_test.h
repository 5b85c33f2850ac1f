// Ids of the user layer's test resources.
#define IDC_LABEL 100
#define IDC_NAME 101
#define IDC_NUMBER 102
#define IDC_EINS 103
#define IDC_ZWEI 104
#define IDC_PRUEFEN 105
#define CM_NEU 201
#define CM_OEFFNEN 202
#define CM_TIEF 203
#define CM_INFO 204
