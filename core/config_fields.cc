/*
 * Ties the members of TConfig to fixed byte offsets, together with their capacities, labels,
 * default texts and allowed values, all settled at compile time. Small constexpr helpers turn a
 * member into one row of a single table, and those that take an entry count compare it with the
 * member's type. The record macro then binds the table to TConfig, and the lookups at the end go
 * through the resulting layout or hand out the rows themselves. SetConfigDefaults applies the row
 * defaults first and then overwrites the few that depend on the environment or on other fields,
 * while MergeChanges walks the same rows to compare two stored records entry by entry.
 */
#include "core/config_fields.h"

#include "core/folder.h"
#include "core/version.h"

namespace tw {
namespace {

// Fixes the record type, so a row names only the member. Type and entry count come from the
// declaration in TConfig, but the offset does not: it is written by hand in each row. The macro is
// undefined again after the table.
#define TW_CFG(member) TW_FIELD(TConfig, member)

using C = FieldCheck;

// For fields that hold one nodelist or address ID, such as AliasNodelistId and PrimaryId. There is
// no dot here, unlike in the set for the NodelistId slots.
constexpr std::string_view kIdChars = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
// The dot is the table default of the NodelistId slots, so it has to belong to their set.
// SetConfigDefaults afterwards puts 'A' and 'B' into the first two slots.
constexpr std::string_view kNodelistSlotChars = ".0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
// Used for LocalFaxGrade and DifCharacter. Although the first is called a grade, it takes neither
// the digits nor the lower-case letters that UucpGrade accepts.
constexpr std::string_view kUpperLetters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
// UUCP grades: a letter or a digit, its case kept (lower-case grades are
// a class of their own).
constexpr std::string_view kGradeChars =
    "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";

// One text of at most `capacity` characters, which takes capacity + 1 bytes in the record because
// of the length byte. NodePath at 7 with capacity 79 therefore ends at 86, and AreasPath starts at
// 87. The address fields with a default address use kAddress; those that may stay blank, such as
// SecondaryUucpNode, use kAddressOrEmpty, so that their empty default is itself a valid value.
constexpr ConfigField Str(Field f, uint16_t offset, uint8_t capacity, std::string_view label,
                          std::string_view def = {}, FieldCheck check = C::kNone) {
  // The entry count is not compared here, so array members go through Strs instead. Defaults have
  // to fit the capacity. This matters most for Version, with room for 5 characters:
  // LoadConfigForSetup compares the decoded text with kConfigVersion, and a longer version text
  // would be cut, never match, and mark the record as modified on every load.
  return f.At(offset).Cap(capacity).Label(label).Default(def).Checked(check);
}

// An array of strings; the entries come from the member's type.
constexpr ConfigField Strs(Field f, uint16_t offset, uint16_t count, uint8_t capacity,
                           std::string_view label, std::string_view def = {},
                           FieldCheck check = C::kNone) {
  // The rows are evaluated as constant expressions, where reaching a throw is a compile error, so
  // a mismatch stops the build and nothing is thrown at run time. For SpecialUser the row says 5
  // and the member is an array of 5. Had the array grown to 6, it would need 54 bytes instead of
  // 45 and run into ArcmailName at 1723.
  if (f.count != count) throw "the member has another number of entries";
  return Str(f, offset, capacity, label, def, check);
}

// One character, or an array of them at one byte each, without a length byte. `chars` lists the
// allowed characters; CfgId, DifCompressor and XlatTable leave it empty. `first` is the number
// given to the first entry: 1 by default, but 128 for XlatTable, whose byte 0 stands for character
// 128 and whose byte 127 stands for character 255.
constexpr ConfigField Chr(Field f, uint16_t offset, std::string_view label, std::string_view def,
                          std::string_view chars = {}, uint16_t count = 1, uint16_t first = 1) {
  // With `count` left at 1, an array member fails to compile, so the row has to state its length.
  // UucpGrade passes 10 and fills bytes 2022 to 2031, right up to UucpNodeName at 2032.
  if (f.count != count) throw "the member has another number of entries";
  // XlatTable passes an empty default, because SetConfigDefaults copies its 128 replacement
  // characters in after the row defaults have been applied.
  return f.At(offset).Label(label).Default(def).Chars(chars).First(first);
}

// An unsigned number with an inclusive range, given as min and then max. The rows call it directly
// when Byte is not enough: for arrays such as DomainZone, for DigestDays, which needs a check, and
// for AkaMatchAka, whose range of 1 to 20 follows from its being a 1-based index into the 20
// entries of Aka.
constexpr ConfigField Num(Field f, uint16_t offset, std::string_view label, std::string_view def,
                          uint16_t min, uint16_t max, uint16_t count = 1,
                          FieldCheck check = C::kNone) {
  // Byte, Word and Flags reach this with a count of 1, so an array passed to one of them is
  // refused at compile time as well.
  if (f.count != count) throw "the member has another number of entries";
  // The range says nothing about the stored width. That comes from the member's type, so
  // DomainZone with 20 one-byte entries ends at 5093, just before Domain at 5094.
  return f.At(offset).Label(label).Default(def).Range(min, max).Checked(check);
}

// Here max comes before min, the reverse of Num, so that a row can give the upper limit alone: the
// 2 in the LogType row means 0 to 2. Swapping the order would turn such limits into minimums.
constexpr ConfigField Byte(Field f, uint16_t offset, std::string_view label,
                           std::string_view def, uint16_t max = 255, uint16_t min = 0) {
  // Passes the limits on in Num's order, min first.
  return Num(f, offset, label, def, min, max);
}

// A 16-bit number whose whole range is allowed. A field with a tighter limit needs Num, as there
// is no parameter for one here.
constexpr ConfigField Word(Field f, uint16_t offset, std::string_view label,
                           std::string_view def) {
  return Num(f, offset, label, def, 0, 65535);
}

// A 16-bit set of bits, written in the table as a decimal number: the default 632 of TicAreaFlags1
// is 512 + 64 + 32 + 16 + 8. The two VIP flag words ask for kClearBit15, while the two TIC flag
// words have no check.
constexpr ConfigField Flags(Field f, uint16_t offset, std::string_view label,
                            std::string_view def, FieldCheck check = C::kNone) {
  // f.Flags() is the member function of the field, not a call back into this helper. It marks the
  // field as a bit set before Num adds the rest, so the number range stays 0 to 65535.
  return Num(f.Flags(), offset, label, def, 0, 65535, 1, check);
}

// A one-byte switch. The default is a bool, so that a row cannot contain a misspelt word.
constexpr ConfigField Bool(Field f, uint16_t offset, std::string_view label, bool on) {
  // Row defaults are texts for every kind of field, hence the words ON and OFF in place of a
  // stored 1 or 0.
  return f.At(offset).Label(label).Default(on ? "ON" : "OFF");
}

// For fields that have no range, capacity or character set to state: the real UucpCost and the
// nested record DefaultArea. UucpCost takes 6 bytes, from 2776 up to Currency at 2782, although
// the member is a double in memory.
constexpr ConfigField Plain(Field f, uint16_t offset, std::string_view label,
                            std::string_view def = {}) {
  // DefaultArea has no default text. SetDefaultArea builds it once the other rows have been
  // applied, since it copies the first Aka entry and the upper-cased DefaultHost into the area.
  return f.At(offset).Label(label).Default(def);
}

// The rows stand in record order and each offset is the end of the row before: UucpDomain at 2047
// has 10 entries of 61 bytes, so Organization starts at 2657. The last row, at 16677, ends at
// 16679, which is TConfig::kSize. Widening or inserting a field shifts all later offsets and
// changes the size, and LoadConfig refuses a file of another size. Array defaults with differing
// entries hold one entry per line, in the order of the label, so blank lines count: in Domain,
// five of them place the last name in entry 12.
constexpr ConfigField kFields[] = {
    // Header and directories.
    Str(TW_CFG(Version), 0, 5, "-", TW_VERSION),
    Chr(TW_CFG(CfgId), 6, "CFG Identification", "A"),
    Str(TW_CFG(NodePath), 7, 79, "Node Path", "\\TW\\NODELIST\\"),
    Str(TW_CFG(AreasPath), 87, 79, "AREAS Path", "\\TW\\AREAS\\"),
    Str(TW_CFG(UucpServerPath), 167, 79, "UUCP Server Path", "\\TW\\UUCP\\"),
    Str(TW_CFG(FidoServerPath), 247, 79, "Fido Server Path", "\\TW\\FIDO\\"),
    Str(TW_CFG(TxtPath), 327, 79, "TXT Path", "\\TW\\TXT\\"),
    Str(TW_CFG(UueFilePath), 407, 79, "UUE FilePath", "\\TW\\FILES\\"),
    Str(TW_CFG(UucpSpoolPath), 487, 79, "UUCP Spool Path", "\\TW\\SPOOL\\"),
    Str(TW_CFG(FaxDirectory), 567, 79, "Fax Directory", "\\TW\\FAX\\"),
    Str(TW_CFG(TicDirectory), 647, 79, "TIC Directory", "\\TW\\TIC\\"),
    Str(TW_CFG(MailPath), 727, 79, "Mail Path", "\\FD\\MAIL\\"),
    Str(TW_CFG(FilePath), 807, 79, "File Path", "\\FD\\FILE\\"),
    Str(TW_CFG(PacketPath), 887, 79, "Packet Path", "\\FD\\PACKET\\"),
    Str(TW_CFG(MsgBasePath), 967, 79, "MSGBASE Path", "\\RA\\MSGBASE\\"),
    Str(TW_CFG(FileBasePath), 1047, 79, "File base Path", "\\RA\\FILES\\"),

    // Programs and text files.
    Str(TW_CFG(ExternalEditor), 1127, 12, "External ASCII Editor", "TWEDIT.EXE"),
    Str(TW_CFG(AutoReplyText), 1140, 12, "UUCP Auto reply", "AUTORPLY.TXT"),
    Str(TW_CFG(ListservReplyText), 1153, 12, "Listserv Reply", "LIST1.TXT"),
    Str(TW_CFG(ListserverReplyText), 1166, 12, "Listserver Reply", "LIST2.TXT"),
    Str(TW_CFG(UucpFaxReplyText), 1179, 12, "UUCP Fax Reply", "UUCPFAX.TXT"),
    Str(TW_CFG(NotInNodeText), 1192, 12, "Not in Node", "NOTNODE.TXT"),
    Str(TW_CFG(SyntaxUucpText), 1205, 12, "Syntax UUCP", "ERRUUCP.TXT"),
    Str(TW_CFG(LongFidoNameText), 1218, 12, "Long Fido Name", "ERRNAME.TXT"),
    Str(TW_CFG(NodeNotFoundText), 1231, 12, "Node not found", "ERRNODE.TXT"),
    Str(TW_CFG(UucpReceiptText), 1244, 12, "UUCP Receipt", "REPLYU.TXT"),
    Str(TW_CFG(BadUucpText), 1257, 12, "BAD UUCP", "UUCPBAD.TXT"),
    Str(TW_CFG(UucpWarningText), 1270, 12, "UUCP Warning", "NOTFOUND.TXT"),
    Str(TW_CFG(FidoReceiptText), 1283, 12, "Fido Receipt", "REPLYF.TXT"),
    Str(TW_CFG(FidoFootingText), 1296, 12, "Fido Footing", "FTFIDO.TXT"),
    Str(TW_CFG(UucpFootingText), 1309, 12, "UUCP Footing", "FTUUCP.TXT"),
    Str(TW_CFG(FaxErrorText), 1322, 12, "Fax Error", "FAXERR.TXT"),
    Str(TW_CFG(ErrorNodeText), 1335, 12, "Error Node", "FIDNODE.TXT"),
    Str(TW_CFG(ErrorFileText), 1348, 12, "Error File", "FIDFILE.TXT"),
    Str(TW_CFG(RaidHelpText), 1361, 12, "RAID Help", "RAIDHELP.TXT"),
    Str(TW_CFG(UucpTicText), 1374, 12, "UUCP TIC", "TICUUCP.TXT"),

    // Node numbers.
    Str(TW_CFG(PrimaryUucpNode), 1387, 40, "Primary UUCP", "99:99/5", C::kAddress),
    Str(TW_CFG(SecondaryUucpNode), 1428, 40, "Secondary UUCP", "", C::kAddressOrEmpty),
    Str(TW_CFG(PrimaryBbsNode), 1469, 40, "Primary BBS", "99:99/1", C::kAddress),
    Str(TW_CFG(PrimaryGatewayNode), 1510, 40, "Primary Gateway", "99:99/3", C::kAddress),
    Str(TW_CFG(SecondaryBbsNode), 1551, 40, "Secondary BBS", "", C::kAddressOrEmpty),
    Str(TW_CFG(SecondaryGatewayNode), 1592, 40, "Secondary Gateway", "",
        C::kAddressOrEmpty),

    // Server user names and site information.
    Str(TW_CFG(FileFixName), 1633, 8, "FileFix", "FileFix"),
    Str(TW_CFG(AreaFixName), 1642, 8, "Fido AreaFix", "AreaFix"),
    Str(TW_CFG(FaxUserName), 1651, 8, "Fax user", "Fax"),
    Str(TW_CFG(DosServerName), 1660, 8, "DOS server", "TWDOS"),
    Str(TW_CFG(ServerName), 1669, 8, "TW server", "TWServer"),
    Strs(TW_CFG(SpecialUser), 1678, 5, 8, "Special user 1 to 5"),
    Str(TW_CFG(ArcmailName), 1723, 35, "ARCmail", "ARCmail"),
    Str(TW_CFG(SysopName), 1759, 35, "BBS Sysop", "System Operator"),
    Str(TW_CFG(BbsName), 1795, 25, "BBS Name", "Pinewood Forge BBS"),
    Str(TW_CFG(BbsPhone), 1821, 25, "BBS Phone", "00-00-000-0000"),
    Str(TW_CFG(BbsFlags), 1847, 25, "BBS Flags", "CM,V32b,V42b,XA"),
    Str(TW_CFG(BbsInfo1), 1873, 60, "BBS Info1", "Anytown - Country"),
    Str(TW_CFG(BbsInfo2), 1934, 60, "BBS Info2",
        "Home of Tidewire, the most complete utility package for BBS"),
    Str(TW_CFG(TimeZone), 1995, 25, "Time Zone"),  // from TZ
    Byte(TW_CFG(FileFixFrom), 2021, "FileFix From:", "0", 2),
    Chr(TW_CFG(UucpGrade), 2022, "A - Email, B - Lists, C - News, D - UUE", "N", kGradeChars,
        10),

    // UUCP identity and gateway parameters.
    Str(TW_CFG(UucpNodeName), 2032, 14, "UUCP Node Name", "pinewood"),
    Strs(TW_CFG(UucpDomain), 2047, 10, 60,
         "Main UUCP Domain (entry 1); UUCP Domain Alias 1 to 9 (entries 2 to 10)",
         "pinewood.example.org\n"),
    Str(TW_CFG(Organization), 2657, 60, "Organization", "Pinewood Forge Inc. Country"),
    Str(TW_CFG(ListserverName), 2718, 14, "Listserver", "Listserv"),
    Str(TW_CFG(UucpAreaFixName), 2733, 14, "Uucp AreaFix", "AreaFix"),
    Str(TW_CFG(DefaultHost), 2748, 14, "Default Host", "uplink"),
    Str(TW_CFG(UucpUserName), 2763, 12, "UUCP User", "UUCP"),
    Plain(TW_CFG(UucpCost), 2776, "UUCP Cost", "1"),
    Str(TW_CFG(Currency), 2782, 25, "Currency", "dollars"),
    Chr(TW_CFG(GatewayDelimiter), 2808, "Gateway delimiter", "%", "#%&"),
    Chr(TW_CFG(UsernameDelimiter), 2809, "Username delimiter", "_", "._"),
    Chr(TW_CFG(AliasNodelistId), 2810, "Alias ID", "Z", kIdChars),
    Chr(TW_CFG(UucpNodelistId), 2811, "UUCP Nodelist", "1", kIdChars),
    Flags(TW_CFG(LocalVipFlags), 2812, "Local VIP Flags", "8", C::kClearBit15),
    Flags(TW_CFG(NonVipFlags), 2814, "Non VIP Flags", "8", C::kClearBit15),
    Byte(TW_CFG(MsgidStandard), 2816, "MSGID standard", "0", 1),
    Byte(TW_CFG(MaxListserverCommands), 2817, "Listserver Commands", "10", 254),
    Word(TW_CFG(MaxFileFixFiles), 2818, "Max FileFix files", "30"),
    Word(TW_CFG(MaxRmailUsers), 2820, "Max RMAIL Users", "0"),
    Word(TW_CFG(UueLines), 2822, "UUE Lines", "300"),
    Word(TW_CFG(MaxMsgSize), 2824, "MSG Size", "0"),
    Word(TW_CFG(MaxPktMsgSize), 2826, "Message size in PKT", "45000"),
    Word(TW_CFG(MaxPktSize), 2828, "Maximum size of PKT", "0"),
    Word(TW_CFG(NetmailWriteLevel), 2830, "Write level", "0"),
    Word(TW_CFG(NetmailReadLevel), 2832, "Read level", "0"),
    Word(TW_CFG(NetmailSysopLevel), 2834, "Sysop level", "65535"),
    Chr(TW_CFG(PrimaryId), 2836, "Primary ID", "A", kIdChars),
    Chr(TW_CFG(SecondaryId), 2837, "Secondary ID", "B", kIdChars),

    // Nodelists, fax and archivers.
    Str(TW_CFG(FidoNodelist1), 2838, 60, "Fido Nodelist 1", "\\FD\\NODELIST\\NODELIST"),
    Str(TW_CFG(FidoNodelist2), 2899, 60, "Fido Nodelist 2", "\\FD\\NODELIST\\FDNET.PVT"),
    Str(TW_CFG(SecdNodelist1), 2960, 60, "Secd Nodelist 1", "\\FD\\NODELIST\\ZNTLIST"),
    Str(TW_CFG(SecdNodelist2), 3021, 60, "Secd Nodelist 2", "\\FD\\NODELIST\\ZNTPVT"),
    Str(TW_CFG(RescanSemaphore), 3082, 60, "Semaphore", "\\FD\\FDRESCAN.NOW"),
    Str(TW_CFG(FaxProgram), 3143, 60, "FAX Program", "\\TW\\FAX.BAT"),
    Str(TW_CFG(FaxLogProgram), 3204, 60, "Ext LOG Program", "\\TW\\BGFAX2TW.EXE"),
    Str(TW_CFG(FaxCommandLine), 3265, 60, "Command Line", "% @"),
    Str(TW_CFG(FaxPhoneGrid), 3326, 25, "Phone Grid", "XXX-XXXX"),
    Chr(TW_CFG(LocalFaxGrade), 3352, "Local Fax Grade", "A", kUpperLetters),
    Byte(TW_CFG(FaxMaxTries), 3353, "Max tries", "5"),
    Chr(TW_CFG(FaxNodelistId), 3354, "FAX Nodelist ID", "A", kIdChars),
    Strs(TW_CFG(CompressCmd), 3355, 6, 45, "Compression: ARC, ZIP, ARJ, LZH, ZOO, GZ",
         "PKPAK.EXE -a\n"
                  "PKZIP.EXE -ex\n"
                  "ARJ.EXE a -e -u -y\n"
                  "LHA.EXE a /m /o\n"
                  "ZOO.EXE aP:\n"
                  "COMPRESS.EXE -f"),
    Strs(TW_CFG(DecompressCmd), 3631, 6, 45, "Decompression: ARC, ZIP, ARJ, LZH, ZOO, GZ",
         "PKUNPAK.EXE -e -r \n"
                  "PKUNZIP.EXE -e -o \n"
                  "ARJ.EXE e -c -y \n"
                  "LHA.EXE e /cm \n"
                  "ZOO.EXE eO \n"
                  "GZIP.EXE -d"),
    Str(TW_CFG(SwapPath), 3907, 79, "Swap Path", "C:\\"),
    Bool(TW_CFG(UseCommandCom), 3987, "COMMAND.COM", true),
    Bool(TW_CFG(SwapEms), 3988, "Swap EMS", true),
    Bool(TW_CFG(SwapXms), 3989, "Swap XMS", true),
    Byte(TW_CFG(LogType), 3990, "Log Type", "2", 2),
    Str(TW_CFG(LogFile), 3991, 60, "Log File", "\\TW\\TW.LOG"),

    // Switches.
    Bool(TW_CFG(ScreenActive), 4052, "Screen active", true),
    Bool(TW_CFG(ExitBatch), 4053, "Exit Batch", true),
    Bool(TW_CFG(ProcessTic), 4054, "Proc TIC", true),
    Bool(TW_CFG(TicNewFiles), 4055, "TIC New Files", true),
    Bool(TW_CFG(TicDiff), 4056, "TIC DIFF", true),
    Bool(TW_CFG(NetmailToFax), 4057, "Netmail to Fax mail", true),
    Bool(TW_CFG(ProcessFaxServer), 4058, "Process Fax Server", false),
    Bool(TW_CFG(FaxVip), 4059, "Fax Vip", false),
    Bool(TW_CFG(LocalFax), 4060, "Local Fax", false),
    Bool(TW_CFG(FaxReceipt), 4061, "Fax Receipt", true),
    Bool(TW_CFG(ProcessFaxLog), 4062, "Process Fax Log", true),
    Bool(TW_CFG(FaxErrorExit), 4063, "FaX error", false),
    Bool(TW_CFG(FaxFiles), 4064, "Fax Files", false),
    Bool(TW_CFG(ProcessNetmail), 4065, "Process Netmail Folder", true),
    Bool(TW_CFG(NetmailToNetmail), 4066, "Netmail-to-Netmail", true),
    Bool(TW_CFG(FidoServer), 4067, "Fido Server", true),
    Bool(TW_CFG(DosServer), 4068, "DOS Server", true),
    Bool(TW_CFG(AliasServer), 4069, "Alias Server", true),
    Bool(TW_CFG(FidoMsgServer), 4070, "FIDO MSG Server", false),
    Bool(TW_CFG(FidoPktServer), 4071, "FIDO PKT Server", false),
    Bool(TW_CFG(NotifyErrorInName), 4072, "Notify Error in Name", true),
    Bool(TW_CFG(NotifyNotInNodelist), 4073, "Notify Not in Nodelist", true),
    Bool(TW_CFG(NotifyFido), 4074, "Notify Fido", true),
    Bool(TW_CFG(DumpNetmail), 4075, "Dump netmail", true),
    Bool(TW_CFG(KillSent), 4076, "KILL-SENT", false),
    Bool(TW_CFG(DelSent), 4077, "DEL-SENT", false),
    Bool(TW_CFG(DelBadNetmail), 4078, "DEL Bad Netmail", false),
    Bool(TW_CFG(AutoNode), 4079, "Auto Node", false),
    Bool(TW_CFG(FullQuote), 4080, "Full Quote", false),
    Bool(TW_CFG(ConvertFiles), 4081, "Convert Files", true),
    Bool(TW_CFG(IgnoreNodelists), 4082, "Ignore Nodelists", true),
    Bool(TW_CFG(TossUucp), 4083, "Toss UUCP mail", true),
    Bool(TW_CFG(NetmailToEmail), 4084, "Netmail-to-Email", true),
    Bool(TW_CFG(FidoToUucpFiles), 4085, "Fido-to-UUCP files", true),
    Bool(TW_CFG(UueFilesToVip), 4086, "UUE files to VIP", true),
    Bool(TW_CFG(ProcessListserver), 4087, "Process Listserver", true),
    Bool(TW_CFG(DumpUucpBundle), 4088, "Dump UUCP bundle", true),
    Bool(TW_CFG(UucpVipOnly), 4089, "UUCP VIP", false),
    Bool(TW_CFG(LocalVip), 4090, "Local VIP", true),
    Bool(TW_CFG(ToggleUucpMachines), 4091, "Toggle UUCP machines", false),
    Bool(TW_CFG(AliasUucpFidolist), 4092, "Alias UUCP Fidolist", false),
    Bool(TW_CFG(PurgeRe), 4093, "Purge Re:", true),
    Bool(TW_CFG(NotifyUucp), 4094, "Notify UUCP", true),
    Bool(TW_CFG(NotifyErrorUucp), 4095, "Notify Error UUCP", true),
    Bool(TW_CFG(BadUucpReply), 4096, "Bad UUCP Reply", true),
    Bool(TW_CFG(CcVipOnly), 4097, "CC: Vip Only", true),
    Bool(TW_CFG(SevenBits), 4098, "7 Bits", true),
    Bool(TW_CFG(UucpNotification), 4099, "UUCP notification", false),
    Bool(TW_CFG(NotToPostmasters), 4100, "Not to PostMasters", true),
    Bool(TW_CFG(NewMsgid), 4101, "New MSGID", false),
    Bool(TW_CFG(NetmailInfoToRfc822), 4102, "Netmail info to RFC822", false),
    Bool(TW_CFG(Rfc822InfoToNetmail), 4103, "RFC822 info to Netmail", false),
    Bool(TW_CFG(LogCosts), 4104, "Log Costs", true),
    Bool(TW_CFG(AreaCosts), 4105, "AREA Costs", false),
    Bool(TW_CFG(NotifyBadNews), 4106, "Notify BAD News", true),
    Bool(TW_CFG(TossBadNews), 4107, "Toss bad news", false),
    Bool(TW_CFG(ListToPkt), 4108, "List => PKT", true),
    Bool(TW_CFG(ProcessNews), 4109, "Process News", true),
    Bool(TW_CFG(FastNews), 4110, "Fast News", false),
    Bool(TW_CFG(ScanVipUsers), 4111, "Scan VIP Users", true),
    Bool(TW_CFG(BangStyle), 4112, "Bang Style", false),
    Bool(TW_CFG(NoPktOrigin), 4113, "No PKT Origin", false),
    Bool(TW_CFG(ServerUcosts), 4114, "TWServer UCOSTS", true),
    Bool(TW_CFG(NewsNameFromArea), 4115, "News Name", true),
    Bool(TW_CFG(ListNameFromArea), 4116, "List Name", false),
    Bool(TW_CFG(FromUucp), 4117, "From: UUCP", false),
    Bool(TW_CFG(ToUucp), 4118, "To: UUCP", true),
    Bool(TW_CFG(IncludeUucpMail), 4119, "Include UUCP mail", true),
    Bool(TW_CFG(TrueGateway), 4120, "True Gateway", false),

    // Lists, addresses, domains and character translation.
    Byte(TW_CFG(MailerType), 4121, "Mailer Type", "0", 1),
    Byte(TW_CFG(Rfc822Header), 4122, "RFC822 header", "0", 2),
    Strs(TW_CFG(UucpSpecialUser), 4123, 10, 12, "UUCP 1 to UUCP 9, UUCP A"),
    Num(TW_CFG(DigestDays), 4253, "Digest days", "2", 0, 255, 1, C::kDigestDays),
    Strs(TW_CFG(Aka), 4254, 20, 40, "A - Main Node, B - AKA 1 ... T - AKA 19", "99:99/1\n",
         C::kAddressOrEmpty),
    Num(TW_CFG(DomainZone), 5074, "Domain Match (zone)", "1", 0, 255, 20),
    Strs(TW_CFG(Domain), 5094, 20, 30, "Domain Match (domain)",
         "fidonet.org\n"
                  "fidonet.org\n"
                  "fidonet.org\n"
                  "fidonet.org\n"
                  "fidonet.org\n"
                  "fidonet.org\n"
                  "\n\n\n\n\n"
                  "pinenet.example.org"),
    Strs(TW_CFG(AkaMatch), 5714, 20, 40, "AKA Match (zone/net)", "0:0"),
    Num(TW_CFG(AkaMatchAka), 6534, "AKA Match (AKA)", "1", 1, 20, 20),
    Chr(TW_CFG(NodelistId), 6554, "A - Nodelist ID ... T - Nodelist ID", ".",
        kNodelistSlotChars, 20),
    Chr(TW_CFG(XlatTable), 6574, "XLat Table", "", {}, 128, 128),
    Plain(TW_CFG(DefaultArea), 6702, "Default Areas"),

    // TIC section.
    Str(TW_CFG(TicMainNode), 14526, 40, "TIC Main Node", "99:99/1", C::kAddress),
    Str(TW_CFG(TicEchoNode), 14567, 40, "Echo Node", "99:99/1.1", C::kAddress),
    Strs(TW_CFG(TicGroupDesc), 14608, 26, 35, "Description of group A ... Z"),
    Strs(TW_CFG(RaidAlias), 15544, 8, 8, "Alias 1 to 8", "RAID\n"),
    Str(TW_CFG(DefaultTicEcho), 15616, 51, "Default ECHO", "NEWAREA"),
    Byte(TW_CFG(FilesBbsTab), 15668, "Files.BBS TAB", "12", 80),
    Str(TW_CFG(VirusProgram), 15669, 12, "Virus Program", "SCAN.EXE"),
    Str(TW_CFG(VirusCommand), 15682, 80, "Virus Command", "/nomem /noexpire"),
    Byte(TW_CFG(VirusErrorlevel), 15763, "Errorlevel", "1"),
    Chr(TW_CFG(DifCompressor), 15764, "DIF Compressor", "B"),
    Chr(TW_CFG(DifCharacter), 15765, "DIF Character", "Z", kUpperLetters),
    Str(TW_CFG(TicAliasFile), 15766, 80, "Alias File", "\\FD\\ALIAS.FD"),
    Strs(TW_CFG(ConvertCompressCmd), 15847, 6, 45,
         "Convert archive: ARC, ZIP, ARJ, LZH, ZOO, GZ",
         "PKPAK.EXE -a\n"
                  "PKZIP.EXE -a -r -p -wHS\n"
                  "ARJ.EXE a -a+ -r+ -y+ -jm1 -jt+\n"
                  "LHA.EXE a /a+ /r+ /x+\n"
                  "ZOO.EXE COMMAND /C STUFF *.* | ZOO aI\n"
                  "COMPRESS.EXE -f"),
    Strs(TW_CFG(ConvertDecompressCmd), 16123, 6, 45,
         "Convert archive: ARC, ZIP, ARJ, LZH, ZOO, UGZ",
         "PKPAK.EXE\n"
                  "PKUNZIP.EXE -d\n"
                  "ARJ.EXE x -y+ -jg+\n"
                  "LHA.EXE x /a+\n"
                  "ZOO.EXE x.//\n"
                  "COMPRESS.EXE -d"),
    Strs(TW_CFG(BannerCmd), 16399, 6, 45, "Add banner: ARC, ZIP, ARJ, LZH, ZOO, GZ",
         "PKPAK.EXE -x @1 <@2\n"
                  "\n"
                  "ARJ.EXE c @1 -z@2\n"),
    Flags(TW_CFG(TicAreaFlags1), 16675, "Areas Flag 1", "632"),
    Flags(TW_CFG(TicAreaFlags2), 16677, "Areas Flag 2", "0"),
};

#undef TW_CFG

}  // namespace

// Stands outside the unnamed namespace because members of TConfig can only be defined in a
// namespace that encloses the class. The table itself stays private to this source and is reached
// through Layout() and ConfigFields().
TW_DEFINE_RECORD(TConfig, kFields)

std::span<const ConfigField> ConfigFields() { return kFields; }

// Looks a field up by name and not by its label. The row describes the whole member: for an array,
// entry i counted from 0 lies at offset + i * EntrySize(), as MergeChanges computes it, so entry 2
// of UucpDomain is at 2047 + 2 * 61 = 2169.
const ConfigField* FindConfigField(std::string_view name) {
  // The name is passed on as given, without trimming or a change of case here.
  return TConfig::Layout().Find(name);
}

// Shorthand that binds the general selector parser to this record, so that callers need not know
// about the layout.
std::optional<FieldSelector> ParseFieldSelector(std::string_view text) {
  // The extra argument selects the overload that takes a layout, so this is not a recursive call.
  // Its optional is returned unchanged, and callers have to test it before using the selector.
  return ParseFieldSelector(TConfig::Layout(), text);
}

}  // namespace tw
