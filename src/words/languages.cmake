# The languages a person may choose, in the order they are offered: the
# programs' --language list, the C++ table and the page's switch all take
# it from here. A catalog not named here follows, by its code, unlisted.
set(TRELLIN_LISTED_LANGUAGES en de fr it es pl cs pt nl)
