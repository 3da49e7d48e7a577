# A fresh copy of the packaged assets without one file: -DFROM=… -DTO=… -DDROP=<path below FROM>
file(REMOVE_RECURSE "${TO}")
file(COPY "${FROM}/" DESTINATION "${TO}")
file(REMOVE "${TO}/${DROP}")
